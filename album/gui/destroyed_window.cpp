#include "album/gui/destroyed_window.h"

#include <climits>
#include <map>
#include <vector>

// After the gtkmm headers: Xlib's macros clash with theirs.
#include <X11/extensions/render.h>
#include <gdk/gdkx.h>

// Last, for the display's own error hooks: it defines min and max.
#include <X11/Xlibint.h>

namespace tavolin {

namespace {

// Set on a window found destroyed from outside.
constexpr const char* gone_key = "tavolin-destroyed-from-outside";

// An X window of the program's own that another client destroyed, with
// the requests that may name it or what was made on it: from the first
// one the X server refused for it, to the last one sent before its widgets
// were gone (which free what they made on it) or, for a window of no
// widget, before GDK heard it was gone.
struct gone_window_t {
  bool refused = false;
  unsigned long first_refused = 0;
  unsigned long last_sent = ULONG_MAX;
};

// The display whose errors are looked at, and RENDER's BadPicture there.
GdkDisplay* hooked_display = nullptr;
int bad_picture = -1;

// The hooks found before ours, by error code.
std::map<int, Bool (*)(Display*, XErrorEvent*, xError*)>& earlier_hooks() {
  static std::map<int, Bool (*)(Display*, XErrorEvent*, xError*)> hooks;
  return hooks;
}

// The X windows of the program's own that another client destroyed: a
// request sent to one before the program heard of it (a resize, a redraw,
// a cursor, GTK's own teardown of it) is answered with an error, also
// after GDK has forgotten it.
std::map<XID, gone_window_t>& gone_windows() {
  static std::map<XID, gone_window_t> windows;
  return windows;
}

bool is_gone(XID xid) { return gone_windows().count(xid) != 0; }

// A window GDK made and still holds: until it reads the window's destroy
// notice, whoever destroyed it.
GdkWindow* held(XID xid) {
  GdkWindow* window = gdk_x11_window_lookup_for_display(hooked_display, xid);
  if (window == nullptr || gdk_window_get_window_type(window) == GDK_WINDOW_FOREIGN) return nullptr;
  return window;
}

// A pixmap, picture or GC of the program's own that is not there, named
// by a request sent while a gone window's widgets were there: one made on
// that window (a redraw's, a picture's cache), whose making the X server
// refused with the window, and every request on it after, its freeing
// included.
bool made_on_gone_window(Display* xdisplay, const XErrorEvent& error) {
  const int code = error.error_code;
  if (code != BadDrawable && code != BadPixmap && code != BadGC && code != bad_picture)
    return false;
  const XID resource = error.resourceid;
  if ((resource & ~xdisplay->resource_mask) != xdisplay->resource_base ||
      gdk_x11_window_lookup_for_display(hooked_display, resource) != nullptr)
    return false;
  for (const auto& window : gone_windows()) {
    const gone_window_t& gone = window.second;
    if (gone.refused && gone.first_refused <= error.serial && error.serial <= gone.last_sent)
      return true;
  }
  return false;
}

// Xlib hands every X error to the display's hook for its code before any
// error handler, and drops it where the hook answers False. GDK's handler
// cannot be relied on for this: every GDK error trap puts it in place of
// the program's own, and it ends the program for an error outside the
// trap's requests that happens to be read while the trap lasts. Passed
// over here, and only here: an error about an X window of the program's
// own that another client destroyed, one recorded gone or one GDK still
// holds (recorded then; another client's destroy may come just before the
// program's own), and one about what was made on such a window before the
// program heard it was gone. Never another client's window (GDK holds
// those as foreign, or not at all), nor one the program destroyed and GDK
// forgot, nor any error of a window or resource still there. The display
// is locked here: no X request, only GDK's table of windows.
Bool on_x_error(Display* xdisplay, XErrorEvent* error, xError* wire) {
  const XID resource = error->resourceid;
  const bool names_window = error->error_code == BadWindow || error->error_code == BadDrawable;
  if (names_window && (is_gone(resource) || held(resource) != nullptr)) {
    gone_window_t& gone = gone_windows()[resource];
    if (!gone.refused) {
      gone.refused = true;
      gone.first_refused = error->serial;
    }
    return False;
  }
  if (made_on_gone_window(xdisplay, *error)) return False;
  const auto earlier = earlier_hooks().find(error->error_code);
  return earlier == earlier_hooks().end() || earlier->second(xdisplay, error, wire);
}

// The last request sent so far.
unsigned long last_request() {
  return NextRequest(gdk_x11_display_get_xdisplay(hooked_display)) - 1;
}

// The requests that may name what was made on a gone window end here.
void close_requests(XID xid) {
  gone_window_t& gone = gone_windows()[xid];
  if (gone.last_sent == ULONG_MAX) gone.last_sent = last_request();
}

// Marks window gone, hides it (which ends its run()) and lets GTK tear
// down its X windows, asking the X server in vain (passed over above).
void let_go(GtkWidget* window, GdkWindow* gdk_window) {
  g_object_set_data(G_OBJECT(window), gone_key, GINT_TO_POINTER(1));
  const XID xid = gdk_x11_window_get_xid(gdk_window);
  gone_windows().emplace(xid, gone_window_t{});
  g_object_weak_ref(
      G_OBJECT(window), [](gpointer xid, GObject*) { close_requests(GPOINTER_TO_SIZE(xid)); },
      GSIZE_TO_POINTER(xid));
  gtk_widget_hide(window);
  gtk_widget_unrealize(window);
}

// Sees another client's destroy of a window of the program's own before
// GDK does. Read by GDK first, a toplevel's would mark the window
// destroyed under GTK, whose teardown of it then finds its frame clock
// gone (criticals and warnings on every such window), and GTK would
// destroy the widget under the code that holds it. Let go of here, it is
// torn down as GTK does it itself, and GDK then reads the notice as for a
// window it destroyed: it forgets it. Any other gone window GDK tears down
// itself, asking nothing of the X server.
GdkFilterReturn on_x_event(GdkXEvent* xevent, GdkEvent*, gpointer) {
  const XEvent& event = *static_cast<XEvent*>(xevent);
  if (event.type != DestroyNotify ||
      event.xdestroywindow.display != gdk_x11_display_get_xdisplay(hooked_display))
    return GDK_FILTER_CONTINUE;
  const XID xid = event.xdestroywindow.window;
  GdkWindow* gdk_window = held(xid);
  const bool from_outside = gdk_window != nullptr && !gdk_window_is_destroyed(gdk_window);
  if (from_outside) {
    gpointer widget = nullptr;
    gdk_window_get_user_data(gdk_window, &widget);
    if (gdk_window_get_window_type(gdk_window) == GDK_WINDOW_TOPLEVEL && GTK_IS_WINDOW(widget)) {
      let_go(GTK_WIDGET(widget), gdk_window);
      return GDK_FILTER_CONTINUE;
    }
  }
  if (from_outside || is_gone(xid)) close_requests(xid);
  return GDK_FILTER_CONTINUE;
}

// Whether the X window of window is gone though GDK has not heard of it:
// a round trip on it, whose error the hook above records.
bool gone_unheard(GdkWindow* window) {
  if (hooked_display == nullptr || gdk_window_get_display(window) != hooked_display) return false;
  const XID xid = gdk_x11_window_get_xid(window);
  XWindowAttributes attributes;
  gdk_x11_display_error_trap_push(hooked_display);
  XGetWindowAttributes(gdk_x11_display_get_xdisplay(hooked_display), xid, &attributes);
  gdk_x11_display_error_trap_pop_ignored(hooked_display);
  return is_gone(xid);
}

bool gone(Gtk::Window& window, bool ask_server) {
  GtkWidget* widget = GTK_WIDGET(window.gobj());
  if (g_object_get_data(G_OBJECT(widget), gone_key) != nullptr) return true;
  GdkWindow* gdk_window = gtk_widget_get_window(widget);
  if (gdk_window == nullptr || gdk_window_get_display(gdk_window) != hooked_display) return false;
  // Destroyed under a realized widget: only GDK's reading of another
  // client's destroy does that.
  const bool heard =
      gdk_window_is_destroyed(gdk_window) || is_gone(gdk_x11_window_get_xid(gdk_window));
  if (!heard && !(ask_server && gone_unheard(gdk_window))) return false;
  let_go(widget, gdk_window);
  return true;
}

}  // namespace

bool destroyed_from_outside(Gtk::Window& window) { return gone(window, false); }

bool destroyed_from_outside_now(Gtk::Window& window) { return gone(window, true); }

void survive_windows_destroyed_from_outside() {
  GdkDisplay* display = gdk_display_get_default();
  if (hooked_display != nullptr || display == nullptr || !GDK_IS_X11_DISPLAY(display)) return;
  hooked_display = display;
  Display* xdisplay = gdk_x11_display_get_xdisplay(display);
  std::vector<int> codes = {BadWindow, BadDrawable, BadPixmap, BadGC};
  int opcode = 0, first_event = 0, first_error = 0;
  if (XQueryExtension(xdisplay, RENDER_NAME, &opcode, &first_event, &first_error)) {
    bad_picture = first_error + BadPicture;
    codes.push_back(bad_picture);
  }
  for (const int code : codes) earlier_hooks()[code] = XESetWireToError(xdisplay, code, on_x_error);
  gdk_window_add_filter(nullptr, on_x_event, nullptr);
}

}  // namespace tavolin
