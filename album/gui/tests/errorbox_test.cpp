// The error box: its message is its own text, in a label of its own that
// a screen reader reads as the box opens; a long log scrolls below it and
// the box stays inside the screen.
#include "album/gui/errorbox.h"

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

struct box_seen_t {
  std::string text, below;
  std::vector<shown_label_t> labels;
  int height = 0;
  Gdk::Rectangle area;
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
}

}  // namespace
