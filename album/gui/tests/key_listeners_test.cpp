// A key listener taken off while GTK hands a key to the listeners, as the
// accessibility bridge does when its last client leaves while it waits
// for the registry's answer about that key, stays in GTK's list until the
// program next takes an event: the walk of the list goes on to the next.
#include <atk/atk.h>
#include <gdk/gdk.h>
#include <gtkmm/window.h>

#include "album/gui/key_listeners.h"
#include "album/gui/tests/gui_test.h"

namespace {

struct listener_t {
  guint id = 0;
  int calls = 0;
  bool leaves = false;  // takes itself off when called
};

gint on_key(AtkKeyEventStruct*, gpointer data) {
  auto* listener = static_cast<listener_t*>(data);
  ++listener->calls;
  if (listener->leaves) atk_remove_key_event_listener(listener->id);
  return FALSE;
}

void type_key(Gtk::Window& window) {
  GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
  event->key.window = GDK_WINDOW(g_object_ref(window.get_window()->gobj()));
  event->key.keyval = GDK_KEY_Tab;
  gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(
                                  gdk_window_get_display(event->key.window))));
  gtk_main_do_event(event);
  gdk_event_free(event);
}

TEST(KeyListeners, OneTakenOffWhileCalledGoesOnceTheProgramTakesTheNextEvent) {
  tavolin::remove_key_listeners_later();
  Gtk::Window window;
  window.show();
  listener_t leaving{0, 0, true}, staying;
  leaving.id = atk_add_key_event_listener(on_key, &leaving);
  staying.id = atk_add_key_event_listener(on_key, &staying);

  type_key(window);
  EXPECT_EQ(leaving.calls, 1);
  EXPECT_EQ(staying.calls, 1);
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  type_key(window);
  EXPECT_EQ(leaving.calls, 1);
  EXPECT_EQ(staying.calls, 2);

  atk_remove_key_event_listener(staying.id);
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  type_key(window);
  EXPECT_EQ(staying.calls, 2);
}

}  // namespace
