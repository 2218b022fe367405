#include "album/gui/progwin.h"

#include <gtkmm/main.h>

#include <cstdlib>

#include "album/gui/screenfit.h"
#include "album/gui/text.h"

namespace tavolin {

const char* default_title = "progress window";

namespace {

// The least time between two moves of a bar, in microseconds.
constexpr gint64 told_interval = 250000;

}  // namespace

ProgWin::ProgWin(Gtk::Window& parent) : Gtk::Dialog(to_utf8(default_title), parent, true) {
  set_size_request(600, 100);
  for (Gtk::ProgressBar* bar : bars()) get_content_area()->add(*bar);
  show_all_children(true);
  fit_on_show(*this);
  name_bars();
  property_title().signal_changed().connect(sigc::mem_fun(*this, &ProgWin::name_bars));
  // Shown, the window takes the keyboard, as a window manager gives it to
  // a dialog that opens: a screen reader says a window's title as it
  // becomes the active one, and nothing of a window that never does (no
  // window manager, or one that leaves the focus where it was). Its title
  // changes are heard then too.
  signal_map().connect([this] { present(); }, true);
  signal1.connect(sigc::mem_fun(*this, &ProgWin::setProgress1));
  signal2.connect(sigc::mem_fun(*this, &ProgWin::setProgress2));
  signal3.connect(sigc::mem_fun(*this, &ProgWin::setProgress3));
  signal4.connect(sigc::mem_fun(*this, &ProgWin::setProgress4));
  signal5.connect(sigc::mem_fun(*this, &ProgWin::setProgress5));
  signal6.connect(sigc::mem_fun(*this, &ProgWin::setProgress6));
}

void ProgWin::setProgress1(double f) { set_bar(0, f); }
void ProgWin::setProgress2(double f) { set_bar(1, f); }
void ProgWin::setProgress3(double f) { set_bar(2, f); }
void ProgWin::setProgress4(double f) { set_bar(3, f); }
void ProgWin::setProgress5(double f) { set_bar(4, f); }
void ProgWin::setProgress6(double f) { set_bar(5, f); }

void ProgWin::set_bar(unsigned n, double f) {
  Gtk::ProgressBar& bar = *bars()[n];
  // "f < 1" is false for NaN as well, which then shows a full bar.
  const double value = f < 1 ? f : 1.0;
  // Each move of a bar is told to a screen reader, which asks the program
  // about it; the program answers only here, between two steps of its
  // work. The thousands of reports of a large album, each told, kept a
  // screen reader seconds behind, past the window's end. A bar moves on at
  // most every told_interval; it empties, fills or goes back at once.
  const gint64 now = g_get_monotonic_time();
  if (value == 0 || value == 1 || value < bar.get_fraction() ||
      now - m_moved_at[n] >= told_interval) {
    m_moved_at[n] = now;
    bar.set_fraction(value);
    bar.queue_draw();
  }
  Iteration();
}

void ProgWin::name_bars() {
  for (Spoken<Gtk::ProgressBar>* bar : bars()) bar->set_speech(named(get_title()));
}

std::array<Spoken<Gtk::ProgressBar>*, ProgWin::bar_count> ProgWin::bars() {
  return {&m_bar1, &m_bar2, &m_bar3, &m_bar4, &m_bar5, &m_bar6};
}

const Gtk::ProgressBar& ProgWin::bar(unsigned n) const {
  const Gtk::ProgressBar* bars[] = {&m_bar1, &m_bar2, &m_bar3, &m_bar4, &m_bar5, &m_bar6};
  return *bars[n >= 1 && n <= bar_count ? n - 1 : 0];
}

void ProgWin::clear() {
  set_title(to_utf8(default_title));
  setProgress1(0);
  setProgress2(0);
  setProgress3(0);
  setProgress4(0);
  setProgress5(0);
  setProgress6(0);
}

void ProgWin::Iteration() {
  while (Gtk::Main::events_pending()) {
    // iteration() also answers true when no main loop runs at all (a test,
    // a tool): only a running main loop that was told to quit ends us.
    if (Gtk::Main::iteration(false) && Gtk::Main::level() > 0) std::exit(0);
  }
}

}  // namespace tavolin
