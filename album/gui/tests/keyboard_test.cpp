// The album windows by the keyboard alone: Tab and Shift+Tab go photo by
// photo through every control of every row and out of the comment views
// (no tab typed into a comment), scrolling each control into view; every
// control Tab stops at has a name; every dialog opens with a control
// focused; after the hub's editor or a removal the focus is on the row it
// came from.
#include <atk/atk.h>
#include <gdk/gdkkeysyms.h>

#include <algorithm>

#include "album/gui/editalbum.h"
#include "album/gui/editbook.h"
#include "album/gui/globaloption.h"
#include "album/gui/goodalbum.h"
#include "album/gui/tests/album_fixture.h"
#include "album/gui/tests/collection_gui_test.h"
#include "album/gui/viewalbum.h"

namespace {

using guitest::write_file;

// key (with the modifiers of state) pressed in window as the keyboard
// presses it: the focused widget's handlers, then the window's bindings.
void press(Gtk::Window& window, guint keyval, GdkModifierType state = GdkModifierType(0)) {
  GdkDisplay* display = gdk_window_get_display(window.get_window()->gobj());
  GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
  event->key.window = GDK_WINDOW(g_object_ref(window.get_window()->gobj()));
  event->key.send_event = TRUE;
  event->key.time = GDK_CURRENT_TIME;
  event->key.state = state;
  event->key.keyval = keyval;
  GdkKeymapKey* keys = nullptr;
  gint n = 0;
  if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(display), keyval, &keys, &n)) {
    event->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
    event->key.group = static_cast<guint8>(keys[0].group);
    g_free(keys);
  }
  gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(display)));
  gtk_widget_event(GTK_WIDGET(window.gobj()), event);
  gdk_event_free(event);
}

// window shown and given the keyboard.
void show_with_keyboard(Gtk::Window& window) {
  window.show();
  guitest::pump();
  guitest::give_keyboard(window);
}

// The row of items whose cells hold w, or -1.
template <class Items>
int row_of(Items& items, Gtk::Widget* w) {
  for (std::size_t i = 0; w && i < items.size(); ++i) {
    auto& row = items[i];
    for (Gtk::Widget* cell :
         std::initializer_list<Gtk::Widget*>{&row.button, &row.name_label, &row.comment_view,
                                             &row.judgement_box, &row.books.box, &row.info_label})
      if (w == cell || w->is_ancestor(*cell)) return static_cast<int>(i);
  }
  return -1;
}

// The widgets focus goes to, key after key, while it stays in the rows.
template <class Items>
std::vector<Gtk::Widget*> walk(Gtk::Window& window, Items& items, guint keyval,
                               GdkModifierType state = GdkModifierType(0)) {
  std::vector<Gtk::Widget*> walked;
  for (int k = 0; k < 500; ++k) {
    press(window, keyval, state);
    Gtk::Widget* focus = window.get_focus();
    if (row_of(items, focus) < 0) break;
    walked.push_back(focus);
  }
  return walked;
}

// Whether w lies inside the part of the scrolled table on view.
bool on_view(Gtk::ScrolledWindow& scrolled, Gtk::Table& table, Gtk::Widget& w) {
  int x = 0, y = 0;
  if (!w.translate_coordinates(table, 0, 0, x, y)) return false;
  const auto adj = scrolled.get_vadjustment();
  return y >= adj->get_value() &&
         y + w.get_allocated_height() <= adj->get_value() + adj->get_page_size();
}

// The controls Tab stops at in a window shown with the keyboard, from its
// focused one round to it again, that a screen reader names by nothing:
// their types.
std::vector<std::string> nameless_stops(Gtk::Window& window) {
  if (window.get_focus() == nullptr) press(window, GDK_KEY_Tab);
  const Gtk::Widget* first = window.get_focus();
  std::vector<std::string> nameless;
  for (int k = 0; k < 1000 && first; ++k) {
    Gtk::Widget* focus = window.get_focus();
    const char* name = atk_object_get_name(gtk_widget_get_accessible(focus->gobj()));
    if (name == nullptr || *name == '\0') nameless.push_back(G_OBJECT_TYPE_NAME(focus->gobj()));
    press(window, GDK_KEY_Tab);
    if (window.get_focus() == first) break;
  }
  return nameless;
}

class Keyboard : public guitest::album_fixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(make_album("2024"));
    for (const char* base : {"a", "b", "c", "d", "e"})
      write_file(album_dir("2024") + "/txt/" + base + ".txt", std::string(base) + " line\r\n");
    write_file(album_dir("2024") + "/txt/good.txt", "b.jpg\r\n");
  }
  const tavolin::path_t at{"", root, "2024"};
};

// From the first comment, Tab reaches every control of each photo before
// the next photo's, every comment and every judgement among them, types
// nothing, and goes on below the rows; Shift+Tab takes the same way back.
TEST_F(Keyboard, TabGoesPhotoByPhotoThroughEveryControl) {
  tavolin::EditAlbumDialog dialog(parent, at, program.dir, decoded);
  auto& items = dialog.items();
  show_with_keyboard(dialog);
  items[0].comment_view.grab_focus();
  const std::vector<Gtk::Widget*> forth = walk(dialog, items, GDK_KEY_Tab);
  EXPECT_EQ(dialog.get_focus(), &dialog.comments().title_entry);
  for (std::size_t k = 1; k < forth.size(); ++k)
    EXPECT_LE(row_of(items, forth[k - 1]), row_of(items, forth[k])) << k;
  const auto reached = [&](Gtk::Widget& w) {
    return std::find(forth.begin(), forth.end(), &w) != forth.end();
  };
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) {
      EXPECT_TRUE(reached(items[i].button)) << i;
      EXPECT_TRUE(reached(items[i].comment_view)) << i;
    }
    Gtk::RadioButton& judged = i == 1 ? items[i].good : items[i].subtle;
    EXPECT_TRUE(reached(judged)) << i;
    EXPECT_TRUE(reached(items[i].books.toggle[5])) << i;
    EXPECT_EQ(items[i].typed_comment(), items[i].comment) << i;
  }
  EXPECT_TRUE(reached(items[0].rotate));  // a photo's own controls too

  // Back from below the rows to the first photo's thumbnail, then above.
  std::vector<Gtk::Widget*> back = walk(dialog, items, GDK_KEY_Tab, GDK_SHIFT_MASK);
  ASSERT_FALSE(back.empty());
  EXPECT_EQ(back.back(), &items[0].button);
  std::reverse(back.begin(), back.end());
  std::vector<Gtk::Widget*> expected(forth);
  expected.insert(expected.begin(),
                  {&items[0].button, &items[0].name_label, &items[0].comment_view});
  EXPECT_EQ(back, expected);
}

// One photo a line: every control Tab reaches is scrolled into view.
TEST_F(Keyboard, TabScrollsEachControlIntoView) {
  tavolin::g_global.horizontal_items = 1;
  tavolin::EditAlbumDialog dialog(parent, at, program.dir, decoded);
  auto& items = dialog.items();
  show_with_keyboard(dialog);
  ASSERT_GT(dialog.scrolled().get_vadjustment()->get_upper(),
            dialog.scrolled().get_vadjustment()->get_page_size());

  for (int k = 0; k < 60 && row_of(items, dialog.get_focus()) >= 0; ++k) {
    EXPECT_TRUE(on_view(dialog.scrolled(), dialog.table(), *dialog.get_focus())) << k;
    press(dialog, GDK_KEY_Tab);
  }
  EXPECT_GT(dialog.scrolled().get_vadjustment()->get_value(), 0);
}

// The album windows open on their first photo, the option dialog on its
// first entry.
TEST_F(Keyboard, DialogsOpenWithAControlFocused) {
  guitest::make_dirs(root + "/_Best/txt");
  write_file(root + "/_Best/txt/head.txt", "Best\r\nBest\r\n");
  const tavolin::path_t best("", root, "_Best");
  {
    tavolin::EditAlbumDialog editor(parent, at, program.dir, decoded);
    editor.show();
    EXPECT_EQ(editor.get_focus(), &editor.items()[0].button);
  }
  {
    tavolin::ViewAlbumDialog view(parent, at, program.dir, decoded);
    view.show();
    EXPECT_EQ(view.get_focus(), &view.items()[0].button);
  }
  {
    tavolin::GoodAlbumDialog good(parent, best, program.dir, decoded, false);
    good.show();
    ASSERT_EQ(good.items().size(), 1u);
    EXPECT_EQ(good.get_focus(), &good.items()[0].button);
  }
  tavolin::GlobalOptionDialog options(parent, program.dir.c_str(), "tavolin");
  options.show();
  guitest::pump();
  EXPECT_EQ(options.get_focus(), &options.from_entry());
}

// No Tab stop is heard as nothing: not the scroll pane of a hub without
// rows, nor the empty information line of a file that has none (e.txt).
TEST_F(Keyboard, EveryTabStopHasAName) {
  guitest::make_dirs(root + "/empty/txt");
  write_file(root + "/empty/txt/head.txt", "Empty\r\nEmpty\r\n");
  const std::string program_file = "tavolin";
  {
    tavolin::EditBookDialog hub(parent, tavolin::path_t("", root, "empty"), program.dir,
                                program_file, decoded);
    ASSERT_TRUE(hub.items().empty());
    show_with_keyboard(hub);
    EXPECT_EQ(nameless_stops(hub), std::vector<std::string>());
  }
  tavolin::EditAlbumDialog editor(parent, at, program.dir, decoded);
  show_with_keyboard(editor);
  EXPECT_EQ(nameless_stops(editor), std::vector<std::string>());
}

class HubFocus : public Keyboard {
 protected:
  const std::string program_file = "tavolin";
};

// After the album editor's OK the rows are built anew: the focus is on
// the new Open button of the album's row. After a removal it is on the
// first control of the row that took the removed one's place.
TEST_F(HubFocus, StaysOnTheRowAfterTheEditorAndARemoval) {
  guitest::make_dirs(root + "/2023/txt");
  write_file(root + "/2023/txt/head.txt", "Old\r\nOld\r\n");
  tavolin::EditBookDialog hub(parent, tavolin::path_t("", root, ""), program.dir, program_file,
                              decoded);
  hub.show();
  ASSERT_EQ(hub.items().size(), 2u);
  ASSERT_EQ(hub.items()[0].name, "2024");
  Gtk::Widget* opener = &hub.items()[0].list_button;
  opener->grab_focus();
  collectiontest::script_t script;
  script.on<tavolin::EditAlbumDialog>(
      [](tavolin::EditAlbumDialog& d) { collectiontest::click(d, Gtk::RESPONSE_OK); });
  hub.items()[0].list_button.clicked();
  EXPECT_TRUE(script.done());
  ASSERT_EQ(hub.items().size(), 2u);
  EXPECT_EQ(hub.get_focus(), &hub.items()[0].list_button);

  hub.items()[0].remove_button.grab_focus();
  for (int step = 0; step < 2; ++step)
    script.on<Gtk::MessageDialog>([](Gtk::MessageDialog& box) { box.response(Gtk::RESPONSE_OK); });
  hub.button_remove(0);
  EXPECT_TRUE(script.done());
  ASSERT_EQ(hub.items().size(), 1u);
  EXPECT_EQ(hub.get_focus(), &hub.items()[0].private_check);
}

}  // namespace
