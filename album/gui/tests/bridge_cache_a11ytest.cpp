// The accessibility bridge's list of objects, the one a client that starts
// asks for, checked against the bridge itself (a11y_bridge.sh runs this
// program with it, on buses of its own). A container's accessible that the
// list's walk takes again after the bridge let go of it, as a hub's rows
// are rebuilt and the hub closes before the walk, leaves the list when it
// is freed: let go of when it was disposed, and by the bridge itself when
// it heard of the widget's death while a client was connected.
#include <dlfcn.h>
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/grid.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>

#include <memory>

#include "album/gui/bridge_cache.h"
#include "album/gui/dead_accessibles.h"

namespace {

// Waits for what the bridge does at once: only a guard against a hang,
// generous for a sanitizer build on a loaded machine.
constexpr gint64 wait_us = 60 * G_USEC_PER_SEC;
// Time enough for the bridge to hear of a client's coming or leaving.
constexpr gint64 hear_us = G_USEC_PER_SEC / 2;
// The bridge holds an object that it named to a client, or in an event,
// while it did not list it, for some sixteen seconds; the guard beyond.
constexpr gint64 lease_us = 16 * G_USEC_PER_SEC + wait_us;

constexpr guint poll_ms = 10;

// Runs the main loop until done() holds, or for at most most_us.
template <typename Done>
bool run_until(Done done, gint64 most_us = wait_us) {
  const gint64 end = g_get_monotonic_time() + most_us;
  const guint tick = g_timeout_add(
      poll_ms, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
  while (!done() && g_get_monotonic_time() < end) g_main_context_iteration(nullptr, TRUE);
  g_source_remove(tick);
  return done();
}

// The bridge's list, made for the first client, and its question whether
// it holds an object, found by name as no header publishes them. The question looks the pointer up
// and never uses the object, so it may be asked of a freed one.
struct bridge_list_t {
  using holds_t = gboolean (*)(GObject*, GObject*);
  GObject* const* list = static_cast<GObject* const*>(dlsym(RTLD_DEFAULT, "spi_global_cache"));
  holds_t in = reinterpret_cast<holds_t>(dlsym(RTLD_DEFAULT, "spi_cache_in"));

  bool there() const { return list != nullptr && *list != nullptr && in != nullptr; }
  // By a cast that does not look at the object.
  bool holds(AtkObject* object) const { return in(*list, reinterpret_cast<GObject*>(object)); }
};

// A client of the accessibility bus that listens to the programs' changes
// of state, as a screen reader does. The bridge makes its list on hearing
// of the first one; while one is connected, it listens to the program's
// accessibles and lets go of one whose widget died.
class client_t {
 public:
  client_t() {
    GDBusConnection* session = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    GVariant* address = g_dbus_connection_call_sync(
        session, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", nullptr,
        G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    g_object_unref(session);
    if (address == nullptr) return;
    const gchar* text = nullptr;
    g_variant_get(address, "(&s)", &text);
    m_bus = g_dbus_connection_new_for_address_sync(
        text,
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                             G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    g_variant_unref(address);
    GVariant* listening = m_bus == nullptr
                              ? nullptr
                              : g_dbus_connection_call_sync(
                                    m_bus, "org.a11y.atspi.Registry", "/org/a11y/atspi/registry",
                                    "org.a11y.atspi.Registry", "RegisterEvent",
                                    g_variant_new("(s@ass)", "object:state-changed",
                                                  g_variant_new_strv(nullptr, 0), ""),
                                    nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    if (listening != nullptr) g_variant_unref(listening);
  }
  ~client_t() { leave(); }
  client_t(const client_t&) = delete;
  client_t& operator=(const client_t&) = delete;

  // Gone from the bus, and the bridge told of it (it takes its listeners
  // off as the last client leaves).
  void leave() {
    if (m_bus == nullptr) return;
    g_dbus_connection_close_sync(m_bus, nullptr, nullptr);
    g_object_unref(m_bus);
    m_bus = nullptr;
    let_bridge_hear();
  }

  static void let_bridge_hear() {
    const gint64 end = g_get_monotonic_time() + hear_us;
    run_until([&] { return g_get_monotonic_time() > end; });
  }

 private:
  GDBusConnection* m_bus = nullptr;
};

// A window's rows in a grid, listed by the bridge; then taken out of the
// window and put back, and destroyed before the list's walk has run, as
// the hub does when a button closes it after rebuilding its rows. Whether
// the grid's accessible, once freed, is still listed.
void rows_rebuilt_and_closed(const bridge_list_t& bridge) {
  Gtk::Window window;
  Gtk::Box box;
  auto rows = std::make_unique<Gtk::Grid>();
  rows->add(*Gtk::manage(new Gtk::Label("row")));
  box.add(*rows);
  window.add(box);
  window.show_all();
  AtkObject* accessible = gtk_widget_get_accessible(GTK_WIDGET(rows->gobj()));
  ASSERT_TRUE(run_until([&] { return bridge.holds(accessible); })) << "the rows never listed";

  bool freed = false;
  g_object_set_data_full(G_OBJECT(accessible), "test-freed", &freed,
                         [](gpointer flag) { *static_cast<bool*>(flag) = true; });
  box.remove(*rows);
  box.add(*rows);
  rows.reset();
  ASSERT_TRUE(run_until([&] { return freed; }, lease_us)) << "the rows' accessible is still held";
  EXPECT_FALSE(bridge.holds(accessible)) << "a freed accessible is listed";
}

class BridgeCache : public testing::Test {
 protected:
  void SetUp() override {
    tavolin::release_dead_accessibles();
    tavolin::watch_released_accessibles();
    client_t::let_bridge_hear();
    ASSERT_TRUE(run_until([&] { return m_bridge.there(); }))
        << "no accessibility bridge (run by a11y_bridge.sh)";
  }
  client_t m_client;
  bridge_list_t m_bridge;
};

TEST_F(BridgeCache, RowsTheBridgeLetGoOfWhileAClientListenedLeaveTheListWhenFreed) {
  rows_rebuilt_and_closed(m_bridge);
}

TEST_F(BridgeCache, RowsDisposedAfterTheClientLeftLeaveTheListWhenFreed) {
  m_client.leave();
  rows_rebuilt_and_closed(m_bridge);
}

}  // namespace
