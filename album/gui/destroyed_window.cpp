#include "album/gui/destroyed_window.h"

// After the gtkmm headers: Xlib's macros clash with theirs.
#include <gdk/gdkx.h>

namespace tavolin {

namespace {

// Set on a window found destroyed from outside.
constexpr const char* gone_key = "tavolin-destroyed-from-outside";

// GDK's own handler, for every other X error.
XErrorHandler gdk_error_handler = nullptr;

int on_x_error(Display* xdisplay, XErrorEvent* error) {
  // A window GDK still knows: it has not destroyed it itself, so another
  // client has. (GDK's error traps put its own handler in place of this
  // one while they last.)
  if (error->error_code == BadWindow || error->error_code == BadDrawable) {
    GdkDisplay* display = gdk_x11_lookup_xdisplay(xdisplay);
    if (display != nullptr && gdk_x11_window_lookup_for_display(display, error->resourceid))
      return 0;
  }
  return gdk_error_handler != nullptr ? gdk_error_handler(xdisplay, error) : 0;
}

// Whether the X window of window is gone though GDK has not heard of it.
bool gone_unheard(GdkWindow* window) {
  GdkDisplay* display = gdk_window_get_display(window);
  if (!GDK_IS_X11_DISPLAY(display)) return false;
  gdk_x11_display_error_trap_push(display);
  gint x = 0, y = 0;
  gdk_window_get_origin(window, &x, &y);  // a round trip on the window
  return gdk_x11_display_error_trap_pop(display) != 0;
}

bool gone(Gtk::Window& window, bool ask_server) {
  GObject* object = G_OBJECT(window.gobj());
  if (g_object_get_data(object, gone_key) != nullptr) return true;
  GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(window.gobj()));
  if (gdk_window == nullptr) return false;
  if (!gdk_window_is_destroyed(gdk_window) && !(ask_server && gone_unheard(gdk_window)))
    return false;
  g_object_set_data(object, gone_key, GINT_TO_POINTER(1));
  // What GDK has not heard is gone yet is asked for in vain: those
  // answers are passed over.
  GdkDisplay* display = gdk_window_get_display(gdk_window);
  const bool x11 = GDK_IS_X11_DISPLAY(display);
  if (x11) gdk_x11_display_error_trap_push(display);
  window.hide();
  gtk_widget_unrealize(GTK_WIDGET(window.gobj()));
  if (x11) gdk_x11_display_error_trap_pop_ignored(display);
  return true;
}

}  // namespace

bool destroyed_from_outside(Gtk::Window& window) { return gone(window, false); }

bool destroyed_from_outside_now(Gtk::Window& window) { return gone(window, true); }

void survive_windows_destroyed_from_outside() {
  GdkDisplay* display = gdk_display_get_default();
  if (gdk_error_handler != nullptr || display == nullptr || !GDK_IS_X11_DISPLAY(display)) return;
  gdk_error_handler = XSetErrorHandler(on_x_error);
}

}  // namespace tavolin
