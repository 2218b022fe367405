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

// Marks window gone, hides it (which ends its run()) and lets go of its X
// windows. What GDK has not heard is gone yet is asked for in vain: those
// answers are passed over.
void let_go(GtkWidget* window, GdkWindow* gdk_window) {
  g_object_set_data(G_OBJECT(window), gone_key, GINT_TO_POINTER(1));
  GdkDisplay* display = gdk_window_get_display(gdk_window);
  const bool x11 = GDK_IS_X11_DISPLAY(display);
  if (x11) gdk_x11_display_error_trap_push(display);
  gtk_widget_hide(window);
  gtk_widget_unrealize(window);
  if (x11) gdk_x11_display_error_trap_pop_ignored(display);
}

// GTK tells a toplevel whose X window another client destroyed by this
// signal, then has gtkmm hide it: here it lets go of its X windows at
// once too, so that whatever the program still does with it (rows built
// anew after a dialog over it, a box, its teardown) asks for none of them.
gboolean on_destroy_event(GSignalInvocationHint*, guint, const GValue* params, gpointer) {
  GtkWidget* widget = GTK_WIDGET(g_value_get_object(&params[0]));
  GdkWindow* gdk_window = gtk_widget_get_window(widget);
  if (GTK_IS_WINDOW(widget) && gdk_window != nullptr && gdk_window_is_destroyed(gdk_window))
    let_go(widget, gdk_window);
  return true;  // for every such event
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
  GtkWidget* widget = GTK_WIDGET(window.gobj());
  if (g_object_get_data(G_OBJECT(widget), gone_key) != nullptr) return true;
  GdkWindow* gdk_window = gtk_widget_get_window(widget);
  if (gdk_window == nullptr) return false;
  if (!gdk_window_is_destroyed(gdk_window) && !(ask_server && gone_unheard(gdk_window)))
    return false;
  let_go(widget, gdk_window);
  return true;
}

}  // namespace

bool destroyed_from_outside(Gtk::Window& window) { return gone(window, false); }

bool destroyed_from_outside_now(Gtk::Window& window) { return gone(window, true); }

void survive_windows_destroyed_from_outside() {
  GdkDisplay* display = gdk_display_get_default();
  if (gdk_error_handler != nullptr || display == nullptr || !GDK_IS_X11_DISPLAY(display)) return;
  gdk_error_handler = XSetErrorHandler(on_x_error);
  g_signal_add_emission_hook(g_signal_lookup("destroy-event", GTK_TYPE_WIDGET), 0, on_destroy_event,
                             nullptr, nullptr);
}

}  // namespace tavolin
