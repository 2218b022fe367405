// A window another X client destroyed: what the program asked of it before
// it heard of that (a resize, a pixmap made on it for a redraw, painted
// through RENDER and freed, its own teardown) is answered with errors,
// read inside GDK's error traps too; the program goes on, and GDK forgets
// the window. Errors about any other window or resource still end it.
#include <gtest/gtest.h>
#include <gtkmm/window.h>

#include <memory>

#include "album/gui/destroyed_window.h"
#include "album/gui/tests/gui_test.h"

#include <gdk/gdkx.h>  // after gtkmm: Xlib's macros clash with its names

namespace {

Display* xdisplay() { return gdk_x11_get_default_xdisplay(); }

bool forgotten(XID xid) {
  return gdk_x11_window_lookup_for_display(gdk_display_get_default(), xid) == nullptr;
}

class GoneWindow : public ::testing::Test {
 protected:
  GoneWindow() {
    window->show();
    xid = gdk_x11_window_get_xid(window->get_window()->gobj());
    g_signal_connect(window->gobj(), "destroy", G_CALLBACK(+[](GtkWidget*, gpointer torn) {
                       *static_cast<bool*>(torn) = true;
                     }),
                     &torn_down);
  }
  ~GoneWindow() override { XCloseDisplay(other); }

  void destroy_from_outside(XID window) {
    gdk_display_sync(gdk_display_get_default());
    XDestroyWindow(other, window);
    XSync(other, False);
  }
  void resize_and_redraw() {
    GdkWindow* gdk_window = window->get_window()->gobj();
    gdk_window_resize(gdk_window, 300, 150);
    cairo_surface_t* redraw =
        gdk_window_create_similar_surface(gdk_window, CAIRO_CONTENT_COLOR, 300, 150);
    cairo_t* cr = cairo_create(redraw);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(redraw);
  }

  Display* other = XOpenDisplay(nullptr);
  std::unique_ptr<Gtk::Window> window = std::make_unique<Gtk::Window>();
  XID xid = 0;
  bool torn_down = false;
};

TEST_F(GoneWindow, IsLetGoOfAndForgotten) {
  destroy_from_outside(xid);
  resize_and_redraw();
  EXPECT_TRUE(tavolin::destroyed_from_outside_now(*window));
  EXPECT_FALSE(window->get_visible());
  EXPECT_FALSE(window->get_realized());
  // GDK reads the notice as for a window it destroyed itself; GTK keeps
  // the widget of the code that holds it.
  EXPECT_TRUE(guitest::pump_until([this] { return forgotten(xid); }));
  EXPECT_FALSE(torn_down);
}

// Another client's destroy just before the program's own.
TEST_F(GoneWindow, ClosedAsItIsDestroyed) {
  window->hide();
  destroy_from_outside(xid);
  gtk_widget_unrealize(GTK_WIDGET(window->gobj()));
  gdk_display_sync(gdk_display_get_default());
  EXPECT_TRUE(guitest::pump_until([this] { return forgotten(xid); }));
}

TEST_F(GoneWindow, OtherErrorsStillEndTheProgram) {
  destroy_from_outside(xid);
  resize_and_redraw();
  ASSERT_TRUE(tavolin::destroyed_from_outside_now(*window));
  const auto end_with = [](const char* error, auto ask) {
    EXPECT_EXIT(
        {
          ask();
          XSync(xdisplay(), False);
        },
        ::testing::ExitedWithCode(1), error);
  };
  // Another client's window.
  const XID theirs = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 1, 1, 0, 0, 0);
  destroy_from_outside(theirs);
  end_with("BadWindow", [theirs] { XMapWindow(xdisplay(), theirs); });
  // A window the program destroyed, once GDK forgot it.
  end_with("BadWindow", [] {
    Gtk::Window closed;
    closed.show();
    const XID closed_xid = gdk_x11_window_get_xid(closed.get_window()->gobj());
    gtk_widget_unrealize(GTK_WIDGET(closed.gobj()));
    guitest::pump_until([closed_xid] { return forgotten(closed_xid); });
    XMapWindow(xdisplay(), closed_xid);
  });
  // A pixmap freed twice once the gone window's widgets are gone.
  window.reset();
  end_with("BadPixmap", [] {
    const Pixmap pixmap = XCreatePixmap(xdisplay(), DefaultRootWindow(xdisplay()), 1, 1,
                                        DefaultDepth(xdisplay(), DefaultScreen(xdisplay())));
    XFreePixmap(xdisplay(), pixmap);
    XFreePixmap(xdisplay(), pixmap);
  });
}

}  // namespace
