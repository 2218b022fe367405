#include "album/gui/key_listeners.h"

#include <atk/atk.h>
#include <glib.h>

namespace tavolin {

namespace {

// GTK's own removal.
void (*remove_now)(guint) = nullptr;

gboolean remove_pending(gpointer listener) {
  remove_now(GPOINTER_TO_UINT(listener));
  return G_SOURCE_REMOVE;
}

void remove_later(guint listener) {
  // Before any other event: no key can reach a listener taken off.
  g_idle_add_full(G_PRIORITY_HIGH, remove_pending, GUINT_TO_POINTER(listener), nullptr);
}

}  // namespace

void remove_key_listeners_later() {
  auto* util = ATK_UTIL_CLASS(g_type_class_ref(ATK_TYPE_UTIL));
  if (util->remove_key_event_listener == nullptr || util->remove_key_event_listener == remove_later)
    return;
  remove_now = util->remove_key_event_listener;
  util->remove_key_event_listener = remove_later;
}

}  // namespace tavolin
