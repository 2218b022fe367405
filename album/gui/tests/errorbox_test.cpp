// The error box: its message is its own text, in a label of its own that
// a screen reader reads as the box opens; a long log scrolls below it, is
// heard as Tab reaches it, and the box stays inside the screen.
#include "album/gui/errorbox.h"

#include <atk/atk.h>
#include <gtest/gtest.h>
#include <gtkmm/messagedialog.h>
#include <gtkmm/scrolledwindow.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "album/gui/screenfit.h"
#include "album/gui/tests/gui_test.h"

namespace {

// The labels of the box's message area with their texts, and whether each
// stands inside a scrolled window.
struct shown_label_t {
  std::string text;
  bool scrolled;
};
void collect_labels(Gtk::Widget& w, bool scrolled, std::vector<shown_label_t>& out) {
  if (auto* label = dynamic_cast<Gtk::Label*>(&w)) {
    if (label->get_visible()) out.push_back({label->get_text(), scrolled});
    return;
  }
  auto* container = dynamic_cast<Gtk::Container*>(&w);
  if (container == nullptr) return;
  const bool inside = scrolled || dynamic_cast<Gtk::ScrolledWindow*>(&w) != nullptr;
  for (Gtk::Widget* child : container->get_children()) collect_labels(*child, inside, out);
}

// What a screen reader hears of a focused control: its role and name.
using heard_t = std::pair<AtkRole, std::string>;

heard_t heard_focus(Gtk::Window& window) {
  Gtk::Widget* focus = window.get_focus();
  if (focus == nullptr) return {ATK_ROLE_INVALID, ""};
  AtkObject* accessible = gtk_widget_get_accessible(focus->gobj());
  const char* name = atk_object_get_name(accessible);
  return {atk_object_get_role(accessible), name ? name : ""};
}

struct box_seen_t {
  std::string text, below;
  std::vector<shown_label_t> labels;
  int height = 0;
  Gdk::Rectangle area;
  // The control focused as the box opens, then those Tab reaches in turn
  // up to it again.
  std::vector<heard_t> tab_stops;
};

box_seen_t show_and_read(const std::string& message, const std::string& log,
                         const char* shot = nullptr) {
  Gtk::Window parent;
  parent.show();
  box_seen_t seen;
  guitest::when_shown<Gtk::MessageDialog>([&](Gtk::MessageDialog& box) {
    guitest::pump();
    seen.text = box.property_text().get_value();
    seen.below = box.property_secondary_text().get_value();
    collect_labels(*box.get_message_area(), false, seen.labels);
    seen.height = box.get_allocated_height();
    seen.area = tavolin::work_area(box);
    guitest::give_keyboard(box);
    const Gtk::Widget* first = box.get_focus();
    do {
      seen.tab_stops.push_back(heard_focus(box));
      g_signal_emit_by_name(box.gobj(), "move-focus", GTK_DIR_TAB_FORWARD);
    } while (box.get_focus() != first && seen.tab_stops.size() < 5);
    if (shot) std::system((std::string("import -window root ") + shot).c_str());
    box.response(Gtk::RESPONSE_OK);
  });
  tavolin::show_error(parent, message, log);
  return seen;
}

TEST(ErrorBox, AnEmptyTitlesMessageStandsAloneOutsideAnyScrollPane) {
  const box_seen_t seen = show_and_read("The title is empty.", "");
  EXPECT_EQ(seen.text, "The title is empty.");
  EXPECT_EQ(seen.below, "");
  ASSERT_EQ(seen.labels.size(), 1u);
  EXPECT_EQ(seen.labels[0].text, "The title is empty.");
  EXPECT_FALSE(seen.labels[0].scrolled);
}

TEST(ErrorBox, ALongLogScrollsBelowTheMessageInsideTheScreen) {
  std::string log;
  for (int i = 0; i < 300; ++i)
    log += "/card/DCIM/IMG_" + std::to_string(1000 + i) + ".JPG: shrinkone() decompress fail.\n";
  const box_seen_t seen =
      show_and_read("Update failed.", log, TEST_SHOT_DIR "/error_box_long_log.png");
  EXPECT_EQ(seen.text, "Update failed.");
  EXPECT_EQ(seen.below, log);
  ASSERT_EQ(seen.labels.size(), 2u);
  EXPECT_EQ(seen.labels[0].text, "Update failed.");
  EXPECT_FALSE(seen.labels[0].scrolled);
  EXPECT_EQ(seen.labels[1].text, log);
  EXPECT_TRUE(seen.labels[1].scrolled);
  EXPECT_GT(seen.height, 100);
  EXPECT_LE(seen.height, seen.area.get_height());
  // The box opens on OK; Tab goes to the log, heard whole (each file and
  // why), and back to OK.
  EXPECT_EQ(seen.tab_stops,
            std::vector<heard_t>({{ATK_ROLE_PUSH_BUTTON, "OK"}, {ATK_ROLE_LABEL, log}}));
}

}  // namespace
