// The accessible of a destroyed widget, still held by others as the
// accessibility bridge holds what a client read, is let go of before the
// next event: disposed, so that the bridge's weak reference is told.
#include <atk/atk.h>
#include <gtkmm/button.h>
#include <gtkmm/checkbutton.h>
#include <gtkmm/label.h>
#include <gtkmm/scrollbar.h>
#include <gtkmm/spinbutton.h>
#include <gtkmm/textview.h>

#include <functional>
#include <memory>
#include <vector>

#include "album/gui/dead_accessibles.h"
#include "album/gui/tests/gui_test.h"

namespace {

// The accessible of a widget, held by a reference of the test; told is
// set once the accessible is disposed or finalized.
struct held_t {
  AtkObject* accessible = nullptr;
  bool told = false;
  static void tell(gpointer data, GObject*) { *static_cast<bool*>(data) = true; }
  explicit held_t(Gtk::Widget& widget)
      : accessible(ATK_OBJECT(g_object_ref(gtk_widget_get_accessible(widget.gobj())))) {
    g_object_weak_ref(G_OBJECT(accessible), tell, &told);
  }
  ~held_t() {
    if (!told) g_object_weak_unref(G_OBJECT(accessible), tell, &told);
    g_object_unref(accessible);
  }
  held_t(const held_t&) = delete;
  held_t& operator=(const held_t&) = delete;
};

void run_pending() {
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

TEST(DeadAccessibles, EveryKindOfWidgetsAccessibleIsLetGoOfOnceItDies) {
  tavolin::release_dead_accessibles();
  // Labels, buttons and toggles answer a dead widget's state with none;
  // scroll bars, spin buttons and text views did not tell of the death.
  const std::vector<std::function<Gtk::Widget*()>> kinds = {
      [] { return new Gtk::Label("name"); },       [] { return new Gtk::Button("Open"); },
      [] { return new Gtk::CheckButton("Best"); }, [] { return new Gtk::Scrollbar(); },
      [] { return new Gtk::SpinButton(); },        [] { return new Gtk::TextView(); },
  };
  for (const auto& make : kinds) {
    std::unique_ptr<Gtk::Widget> dying(make()), living(make());
    held_t dead(*dying), alive(*living);
    dying.reset();
    run_pending();
    EXPECT_TRUE(dead.told) << G_OBJECT_TYPE_NAME(dead.accessible);
    EXPECT_FALSE(alive.told) << G_OBJECT_TYPE_NAME(alive.accessible);
    // Still an object whoever holds it may ask.
    AtkStateSet* states = atk_object_ref_state_set(alive.accessible);
    EXPECT_FALSE(atk_state_set_contains_state(states, ATK_STATE_DEFUNCT));
    g_object_unref(states);
  }
}

}  // namespace
