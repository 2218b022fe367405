// The progress window's bars, title and event pump, and what a screen
// reader hears of them.
#include <atk/atk.h>

#include <chrono>
#include <cmath>

#include "album/gui/progwin.h"
#include "album/gui/tests/gui_test.h"

namespace {

TEST(ProgWin, SignalsDriveTheirOwnBarsCappedAtOne) {
  Gtk::Window parent;
  tavolin::ProgWin progress(parent);
  EXPECT_EQ(progress.get_title(), "progress window");
  progress.signal3.emit(1.7);
  EXPECT_DOUBLE_EQ(progress.bar(3).get_fraction(), 1.0);
  progress.signal3.emit(0.25);
  EXPECT_DOUBLE_EQ(progress.bar(3).get_fraction(), 0.25);
  progress.signal6.emit(std::nan(""));
  EXPECT_DOUBLE_EQ(progress.bar(6).get_fraction(), 1.0);
  progress.signal1.emit(0.5);
  for (unsigned n : {1u, 2u, 4u, 5u})
    EXPECT_DOUBLE_EQ(progress.bar(n).get_fraction(), n == 1 ? 0.5 : 0.0) << n;

  progress.set_title("copying");
  progress.clear();
  EXPECT_EQ(progress.get_title(), "progress window");
  for (unsigned n = 1; n <= 6; ++n) EXPECT_DOUBLE_EQ(progress.bar(n).get_fraction(), 0.0) << n;
}

TEST(ProgWin, PumpWithoutAMainLoopKeepsTheProcess) {
  // iteration() answers "quit" when no main loop runs: that must not end
  // a program that only pumps (this test would stop here).
  Gtk::Window parent;
  tavolin::ProgWin progress(parent);
  progress.show();
  for (int i = 0; i <= 20; ++i) progress.setProgress2(i / 20.0);
  progress.hide();
  EXPECT_DOUBLE_EQ(progress.bar(2).get_fraction(), 1.0);
}

std::string name_of(const Gtk::Widget& w) {
  const char* name =
      atk_object_get_name(gtk_widget_get_accessible(const_cast<GtkWidget*>(w.gobj())));
  return name ? name : "";
}

// How long one opening waits to become active before it is opened again.
constexpr int reopen_ms = 2000;

// Each bar is named by the title as it stands; shown, the window becomes
// the active one, whose title a screen reader says.
TEST(ProgWin, BarsAreNamedByTheTitleAndTheWindowOpensActive) {
  Gtk::Window parent;
  parent.show();
  tavolin::ProgWin progress(parent);
  EXPECT_EQ(name_of(progress.bar(1)), "progress window");
  progress.set_title("/albums/2024-trip");
  for (unsigned n = 1; n <= 6; ++n) EXPECT_EQ(name_of(progress.bar(n)), "/albums/2024-trip") << n;
  // Other tests' windows on the shared display may take the keyboard just
  // as it opens: each opening is to make it active again.
  const auto start = std::chrono::steady_clock::now();
  bool active = false;
  while (!active &&
         std::chrono::steady_clock::now() - start < std::chrono::milliseconds(guitest::hang_ms)) {
    progress.show();
    active = guitest::pump_until([&] { return progress.is_active(); }, reopen_ms);
    progress.hide();
  }
  EXPECT_TRUE(active);
}

// A bar that a long job reports on thousands of times moves a few times a
// second, each move told to a screen reader; it shows the end of the job
// and a new start at once.
TEST(ProgWin, ReportsInQuickSuccessionMoveABarAFewTimesASecond) {
  Gtk::Window parent;
  tavolin::ProgWin progress(parent);
  unsigned moves = 0;
  GObject* bar = G_OBJECT(progress.bar(2).gobj());
  const gulong id = g_signal_connect_swapped(bar, "notify::fraction",
                                             G_CALLBACK(+[](unsigned* m) { ++*m; }), &moves);
  const gint64 start = g_get_monotonic_time();
  constexpr int reports = 2000;
  for (int i = 1; i < reports; ++i) progress.setProgress2(static_cast<double>(i) / reports);
  EXPECT_LE(moves, 1 + (g_get_monotonic_time() - start) / 250000);
  progress.setProgress2(1.0);
  EXPECT_DOUBLE_EQ(progress.bar(2).get_fraction(), 1.0);
  progress.setProgress2(0.001);
  EXPECT_DOUBLE_EQ(progress.bar(2).get_fraction(), 0.001);
  g_signal_handler_disconnect(bar, id);
}

TEST(ProgWin, QuittingTheMainLoopEndsTheProcessAtTheNextReport) {
  EXPECT_EXIT(
      {
        Gtk::Window parent;
        tavolin::ProgWin progress(parent);
        Glib::signal_timeout().connect_once(
            [&]() {
              progress.show();
              Gtk::Main::quit();  // the main window was closed meanwhile
              for (int i = 0; i < 100; ++i) {
                progress.setProgress1(i / 100.0);
                g_usleep(20000);
              }
              std::fprintf(stderr, "still running\n");
              std::_Exit(3);
            },
            10);
        parent.show();
        Gtk::Main::run(parent);
        std::_Exit(4);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
