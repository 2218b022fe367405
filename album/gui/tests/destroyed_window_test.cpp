// A window destroyed by another X client: what the program sent to it and
// to what it drew on it before it heard of that is answered with errors,
// read wherever GDK reads them, inside its error traps too; the program
// goes on, lets go of the window, and GDK forgets it. Errors about any
// other window or resource still end the program.
#include <gtest/gtest.h>
#include <gtkmm/window.h>

#include "album/gui/destroyed_window.h"
#include "album/gui/tests/gui_test.h"

#include "album/gui/tests/other_client.h"

namespace {

using guitest::other_client_t;
using guitest::pump_until;

Display* xdisplay() { return gdk_x11_get_default_xdisplay(); }

// A shown window destroyed by another client and, before the program
// heard of it, resized and drawn on as GTK does: a pixmap made on it for
// a redraw, painted through RENDER and freed.
class GoneWindow : public ::testing::Test {
 protected:
  GoneWindow() {
    window.set_default_size(200, 100);
    window.show();
    EXPECT_TRUE(pump_until([this] { return window.get_mapped(); }));
    gdk_window = window.get_window()->gobj();
    xid = gdk_x11_window_get_xid(gdk_window);
    g_signal_connect(window.gobj(), "destroy", G_CALLBACK(+[](GtkWidget*, gpointer torn) {
                       *static_cast<bool*>(torn) = true;
                     }),
                     &torn_down);
    other.destroy(xid);
    gdk_window_resize(gdk_window, 300, 150);
    cairo_surface_t* redraw =
        gdk_window_create_similar_surface(gdk_window, CAIRO_CONTENT_COLOR, 300, 150);
    cairo_t* cr = cairo_create(redraw);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(redraw);
  }

  other_client_t other;
  Gtk::Window window;
  GdkWindow* gdk_window = nullptr;
  XID xid = 0;
  bool torn_down = false;
};

TEST_F(GoneWindow, ErrorsReadInAGdkTrapAreLetGoOfAndGdkForgetsTheWindow) {
  // The round trip reads the errors of the resize and of the redraw inside
  // a GDK error trap, whose handler ends the program for any error of an
  // earlier request.
  EXPECT_TRUE(tavolin::destroyed_from_outside_now(window));
  EXPECT_FALSE(window.get_visible());
  EXPECT_FALSE(window.get_realized());
  // GDK reads the destroy notice as for a window it destroyed itself: it
  // forgets it, and GTK keeps the widget of the code that holds it.
  EXPECT_TRUE(pump_until([this] {
    return gdk_x11_window_lookup_for_display(gdk_display_get_default(), xid) == nullptr;
  }));
  EXPECT_FALSE(torn_down);
  EXPECT_TRUE(tavolin::destroyed_from_outside(window));
}

TEST_F(GoneWindow, OtherErrorsStillEndTheProgram) {
  ASSERT_TRUE(tavolin::destroyed_from_outside_now(window));
  // Another client's window.
  EXPECT_EXIT(
      {
        XMapWindow(xdisplay(), other.gone_window());
        XSync(xdisplay(), False);
      },
      ::testing::ExitedWithCode(1), "BadWindow");
  // A window the program destroyed itself.
  EXPECT_EXIT(
      {
        Gtk::Window closed;
        closed.show();
        const XID closed_xid = gdk_x11_window_get_xid(closed.get_window()->gobj());
        closed.hide();
        gtk_widget_unrealize(GTK_WIDGET(closed.gobj()));
        XMapWindow(xdisplay(), closed_xid);
        XSync(xdisplay(), False);
      },
      ::testing::ExitedWithCode(1), "BadWindow");
  // A pixmap of its own freed twice, once the gone window is let go of.
  EXPECT_EXIT(
      {
        const Pixmap pixmap = XCreatePixmap(xdisplay(), DefaultRootWindow(xdisplay()), 1, 1,
                                            DefaultDepth(xdisplay(), DefaultScreen(xdisplay())));
        XFreePixmap(xdisplay(), pixmap);
        XFreePixmap(xdisplay(), pixmap);
        XSync(xdisplay(), False);
      },
      ::testing::ExitedWithCode(1), "BadPixmap");
}

}  // namespace
