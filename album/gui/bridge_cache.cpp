#include "album/gui/bridge_cache.h"

#include <dlfcn.h>
#include <glib-object.h>

#include <unordered_set>

// ATK's own, whose header (2.46) declares them without C linkage.
extern "C" {
guint atk_get_major_version();
guint atk_get_minor_version();
guint atk_get_micro_version();
}

namespace tavolin {

namespace {

// The first bridge whose list keeps a weak reference of its own to each
// object it lists (at-spi2-core 2.55.2), which needs no help. ATK comes
// from the same source package as the bridge since 2.45, so ATK's version
// is the bridge's; an older, separate ATK goes with an older bridge.
constexpr guint self_watching_bridge = 2'55'02;

// What of the bridge is used here (at-spi2-core 2.46, atk-adaptor:
// accessible-register.c and accessible-cache.c), published in no header
// and found by name: its registry, which GTK 3's gtk_init makes; the
// registry's signal that it let go of an object, the list's only way of
// learning it; the list, made for the first client; and its question
// whether it holds an object, which looks the pointer up and never uses
// the object.
struct bridge_t {
  GObject* registry = nullptr;
  guint let_go = 0;
  GObject* const* list = nullptr;
  gboolean (*holds)(GObject* list, GObject* object) = nullptr;

  bool lists(GObject* object) const { return *list != nullptr && holds(*list, object); }
};

bridge_t bridge;
// Set while the list is told: the registry's signal, sent by us, reaches
// on_let_go too.
bool telling = false;

guint atk_version() {
  return atk_get_major_version() * 10000 + atk_get_minor_version() * 100 + atk_get_micro_version();
}

template <typename T>
T found(const char* name) {
  return reinterpret_cast<T>(dlsym(RTLD_DEFAULT, name));
}

void on_end(gpointer, GObject* object);

std::unordered_set<GObject*>& watched() {
  static std::unordered_set<GObject*> objects;
  return objects;
}

void watch(GObject* object) { g_object_weak_ref(object, on_end, nullptr); }

// A weak reference is told of every dispose, the last one too, which
// g_object_unref runs with the last reference.
void on_end(gpointer, GObject* object) {
  if (object->ref_count > 1) {
    watch(object);  // disposed and still held: not the end yet
    return;
  }
  watched().erase(object);
  // Told as the registry tells the list from a weak reference of its own,
  // in the dispose, the object still whole. Only the list's set can hold
  // it now: its walk's queue held a reference of its own.
  if (!bridge.lists(object)) return;
  telling = true;
  g_signal_emit(bridge.registry, bridge.let_go, 0, object);
  telling = false;
}

// Run after the list has dropped the object. The registry keeps its
// number in the object but no longer watches it: should the list take it
// again (its walk's queue still holds it, or a container lists it again),
// the registry takes the number for a registration, and no one would tell
// the list of its end.
void on_let_go(GObject*, GObject* object, gpointer) {
  if (telling || !watched().insert(object).second) return;
  watch(object);
}

}  // namespace

void watch_released_accessibles() {
  if (bridge.registry != nullptr || atk_version() >= self_watching_bridge) return;
  // None without the bridge (NO_AT_BRIDGE, no accessibility bus).
  auto* const* registry = found<GObject* const*>("spi_global_register");
  bridge_t found_bridge;
  found_bridge.list = found<GObject* const*>("spi_global_cache");
  found_bridge.holds = found<decltype(bridge_t::holds)>("spi_cache_in");
  if (registry == nullptr || !G_IS_OBJECT(*registry) || found_bridge.list == nullptr ||
      found_bridge.holds == nullptr)
    return;
  found_bridge.registry = *registry;
  found_bridge.let_go = g_signal_lookup("object-deregistered", G_OBJECT_TYPE(*registry));
  if (found_bridge.let_go == 0) return;
  bridge = found_bridge;
  // After the list's own handler, whenever the bridge makes its list.
  g_signal_connect_after(bridge.registry, "object-deregistered", G_CALLBACK(on_let_go), nullptr);
}

}  // namespace tavolin
