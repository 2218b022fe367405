#include "album/gui/destroyed_window.h"

#include <set>

// After the gtkmm headers: Xlib's macros clash with theirs.
#include <gdk/gdkx.h>

namespace tavolin {

namespace {

// Set on a window found destroyed from outside.
constexpr const char* gone_key = "tavolin-destroyed-from-outside";

// GDK's own handler, for every other X error.
XErrorHandler gdk_error_handler = nullptr;

// The toplevel X windows let go of after another client destroyed them:
// a request sent to one before that (a resize, a move) is answered with
// an error after GDK has forgotten it.
std::set<XID>& gone_windows() {
  static std::set<XID> windows;
  return windows;
}

int on_x_error(Display* xdisplay, XErrorEvent* error) {
  // A window GDK still knows: it has not destroyed it itself, so another
  // client has. (GDK's error traps put its own handler in place of this
  // one while they last.)
  if (error->error_code == BadWindow || error->error_code == BadDrawable) {
    GdkDisplay* display = gdk_x11_lookup_xdisplay(xdisplay);
    if (display != nullptr && gdk_x11_window_lookup_for_display(display, error->resourceid))
      return 0;
    if (gone_windows().count(error->resourceid) != 0) return 0;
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
  if (x11) gone_windows().insert(gdk_x11_window_get_xid(gdk_window));
  if (x11) gdk_x11_display_error_trap_push(display);
  gtk_widget_hide(window);
  gtk_widget_unrealize(window);
  if (x11) gdk_x11_display_error_trap_pop_ignored(display);
}

// Sees another client's destroy of a toplevel before GDK does: GDK would
// mark the window destroyed under GTK, whose teardown of it then finds its
// frame clock gone (criticals and warnings on every such window). Let go
// of here, the window is unrealized as GTK does it itself, hidden (which
// ends its run()), and the notice dropped: GDK knows that X window no more.
GdkFilterReturn on_x_event(GdkXEvent* xevent, GdkEvent*, gpointer) {
  const XEvent& event = *static_cast<XEvent*>(xevent);
  if (event.type != DestroyNotify) return GDK_FILTER_CONTINUE;
  GdkDisplay* display = gdk_x11_lookup_xdisplay(event.xdestroywindow.display);
  GdkWindow* gdk_window =
      display != nullptr ? gdk_x11_window_lookup_for_display(display, event.xdestroywindow.window)
                         : nullptr;
  if (gdk_window == nullptr || gdk_window_is_destroyed(gdk_window) ||
      gdk_window_get_window_type(gdk_window) != GDK_WINDOW_TOPLEVEL)
    return GDK_FILTER_CONTINUE;
  gpointer widget = nullptr;
  gdk_window_get_user_data(gdk_window, &widget);
  if (!GTK_IS_WINDOW(widget)) return GDK_FILTER_CONTINUE;
  let_go(GTK_WIDGET(widget), gdk_window);
  return GDK_FILTER_REMOVE;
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
  gdk_window_add_filter(nullptr, on_x_event, nullptr);
}

}  // namespace tavolin
