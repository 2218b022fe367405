// Another client of the test display, as xdotool is, that destroys the
// program's windows from outside. After the gtkmm headers: Xlib's macros
// clash with their names.
#pragma once

#include <gdk/gdkx.h>

namespace guitest {

class other_client_t {
 public:
  other_client_t() : m_display(XOpenDisplay(nullptr)) {}
  ~other_client_t() { XCloseDisplay(m_display); }
  other_client_t(const other_client_t&) = delete;
  other_client_t& operator=(const other_client_t&) = delete;

  // What the program asked of the X server is done first: the window is
  // there to destroy.
  void destroy(XID window) {
    gdk_display_sync(gdk_display_get_default());
    XDestroyWindow(m_display, window);
    XSync(m_display, False);
  }
  void destroy(Gtk::Window& window) {
    destroy(gdk_x11_window_get_xid(window.get_window()->gobj()));
  }
  // A window of its own, destroyed at once.
  XID gone_window() {
    const XID window =
        XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 1, 1, 0, 0, 0);
    XDestroyWindow(m_display, window);
    XSync(m_display, False);
    return window;
  }

 private:
  Display* m_display;
};

}  // namespace guitest
