#include "album/gui/dead_accessibles.h"

#include <atk/atk.h>
#include <glib-object.h>
#include <gtk/gtk-a11y.h>
#include <gtk/gtk.h>

#include <vector>

namespace tavolin {

namespace {

// The accessibles turned defunct since the program last took an event,
// each with a reference of ours.
std::vector<AtkObject*>& dead() {
  static std::vector<AtkObject*> list;
  return list;
}

// Still without a widget: none was given to it again meanwhile.
bool still_dead(AtkObject* accessible) {
  return !GTK_IS_ACCESSIBLE(accessible) ||
         gtk_accessible_get_widget(GTK_ACCESSIBLE(accessible)) == nullptr;
}

// A dead accessible still held by others once its widget has let go of it
// is disposed: the bridge's weak reference to it is told, and the bridge
// forgets it (and learns of its end should it list it again: see
// watch_released_accessibles). Whoever holds it keeps a valid, empty
// object.
gboolean release_held(gpointer) {
  std::vector<AtkObject*> list;
  list.swap(dead());
  for (AtkObject* accessible : list) {
    if (G_OBJECT(accessible)->ref_count > 1 && still_dead(accessible))
      g_object_run_dispose(G_OBJECT(accessible));
    g_object_unref(accessible);
  }
  return G_SOURCE_REMOVE;
}

gboolean on_defunct(GSignalInvocationHint*, guint n_values, const GValue* values, gpointer) {
  constexpr guint set_value = 2;  // after the object and the state's name
  if (n_values <= set_value || !g_value_get_boolean(&values[set_value])) return TRUE;
  // Before any event or client's call: a source of higher priority than
  // both. The widget lets go of its accessible right after telling.
  if (dead().empty()) g_idle_add_full(G_PRIORITY_HIGH, release_held, nullptr, nullptr);
  dead().push_back(ATK_OBJECT(g_object_ref(g_value_get_object(&values[0]))));
  return TRUE;
}

// The accessibles of GTK's ranges (scroll bars), spin buttons and text
// views do not tell that their widget died, as all others do: the bridge,
// even with a client connected, kept them, and a scroll bar's was asked
// for the value of a widget no longer there.
template <GType (*accessible_type)()>
void tell_widget_death() {
  static void (*own)(GtkAccessible*) = nullptr;
  auto* klass = GTK_ACCESSIBLE_CLASS(g_type_class_ref(accessible_type()));
  own = klass->widget_unset;
  klass->widget_unset = [](GtkAccessible* accessible) {
    own(accessible);
    atk_object_notify_state_change(ATK_OBJECT(accessible), ATK_STATE_DEFUNCT, TRUE);
  };
}

}  // namespace

void release_dead_accessibles() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  tell_widget_death<gtk_range_accessible_get_type>();
  tell_widget_death<gtk_spin_button_accessible_get_type>();
  tell_widget_death<gtk_text_view_accessible_get_type>();
  const guint state_change = g_signal_lookup("state-change", ATK_TYPE_OBJECT);
  g_signal_add_emission_hook(state_change, g_quark_from_static_string("defunct"), on_defunct,
                             nullptr, nullptr);
}

}  // namespace tavolin
