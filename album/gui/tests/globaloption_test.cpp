// The option dialog over g_global: ranges, OK and CANCEL, the header
// check, texts the locale cannot carry.
#include <gtkmm/messagedialog.h>

#include "album/gui/globaloption.h"
#include "album/gui/tests/gui_test.h"
#include "album/gui/text.h"
#include "utility/message.h"

namespace {

// Each test gets its own scratch tree with HOME pointed at scratch/home, so the dialog writes
// .tavolin there. The message catalog is loaded, and g_global is reset to defaults with its album
// under scratch/root.
class OptionDialog : public ::testing::Test {
 protected:
  // Members are built in declaration order (scratch, home, home_env, settings, parent). home is
  // therefore made from an existing scratch path, and settings_guard copies g_global before this
  // body overwrites it, then restores that copy after the test.
  OptionDialog() : home(scratch / "home"), home_env("HOME", home.c_str()) {
    guitest::make_dirs(home);
    plimlib::init_message(TEST_BIN_DIR "/", "tavolin");
    tavolin::g_global = tavolin::global_t();
    tavolin::g_global.album = scratch / "root";
  }
  std::string ini() { return guitest::read_file(home + "/.tavolin"); }
  // Every saved line ends in CR LF, so appending "\r\n" stops a key=value line from matching the
  // front of a longer value.
  bool has_line(const std::string& line) { return ini().find(line + "\r\n") != std::string::npos; }

  // Runs a dialog; step acts on it once shown.
  int run(const std::function<void(tavolin::GlobalOptionDialog&)>& step) {
    // The dialog exists before the watch starts. step then runs from the 30 ms poll inside run()'s
    // modal loop and must end it with a response, or run() keeps waiting.
    tavolin::GlobalOptionDialog dialog(parent, "/prog/", "tavolin");
    guitest::when_shown<tavolin::GlobalOptionDialog>(step);
    return dialog.run();
  }
  // Pressing the real button fires its clicked handlers, as a user's press would, instead of
  // emitting response directly.
  static void click(tavolin::GlobalOptionDialog& d, int response) {
    static_cast<Gtk::Button*>(d.get_widget_for_response(response))->clicked();
  }

  guitest::scratch_dir scratch;
  std::string home;
  guitest::env_guard home_env;
  guitest::settings_guard settings;
  Gtk::Window parent;
};

// Traced: 150 falls to 100, zeros rise to 1, and 40000 falls to 32768, while 2048 is in range and
// stays. OK also creates the album root.
TEST_F(OptionDialog, OkClampsNumbersIntoTheirRangesAndSaves) {
  tavolin::g_global.jpeg_compress = 150;
  tavolin::g_global.horizontal_items = 0;
  tavolin::g_global.play_size_x = 0;
  tavolin::g_global.shrink_size = {40000, 2048};
  EXPECT_EQ(run([](auto& d) { click(d, Gtk::RESPONSE_OK); }), Gtk::RESPONSE_OK);
  EXPECT_EQ(tavolin::g_global.jpeg_compress, 100u);
  EXPECT_EQ(tavolin::g_global.horizontal_items, 1u);
  EXPECT_EQ(tavolin::g_global.play_size_x, 1u);
  EXPECT_EQ(tavolin::g_global.shrink_size.x, 32768u);
  EXPECT_TRUE(has_line("jpeg_compress=100"));
  EXPECT_TRUE(has_line("horizontal_items=1"));
  EXPECT_TRUE(has_line("play_size_x=1"));
  EXPECT_TRUE(has_line("shrink_size=32768,2048"));
  EXPECT_TRUE(guitest::exists(scratch / "root"));
}

// Text typed into the entries reaches neither g_global, the settings file nor the disk.
TEST_F(OptionDialog, CancelAfterEditingChangesNothing) {
  const tavolin::global_t before = tavolin::g_global;
  EXPECT_EQ(run([](tavolin::GlobalOptionDialog& d) {
              d.from_entry().set_text("/elsewhere");
              d.album_entry().set_text("/elsewhere/root");
              click(d, Gtk::RESPONSE_CANCEL);
            }),
            Gtk::RESPONSE_CANCEL);
  EXPECT_EQ(tavolin::g_global.from, before.from);
  EXPECT_EQ(tavolin::g_global.album, before.album);
  EXPECT_FALSE(guitest::exists(home + "/.tavolin"));
  EXPECT_FALSE(guitest::exists(scratch / "root"));
}

TEST_F(OptionDialog, HeaderCheckOffKeepsTextButLeavesItOutOfTheFile) {
  tavolin::g_global.html_header_check = true;
  tavolin::g_global.html_header = "<meta name=x>";
  run([](tavolin::GlobalOptionDialog& d) {
    // The check button is the first CheckButton of row 5: find it by label.
    std::vector<Gtk::Widget*> todo = {d.get_content_area()};
    Gtk::CheckButton* check = nullptr;
    Gtk::Entry* entry = nullptr;
    // Depth-first walk from the content area that finds the check button by its label and the
    // entry by its text.
    while (!todo.empty()) {
      Gtk::Widget* w = todo.back();
      todo.pop_back();
      if (auto* c = dynamic_cast<Gtk::CheckButton*>(w);
          c && c->get_label() == "Use the HTML header")
        check = c;
      if (auto* e = dynamic_cast<Gtk::Entry*>(w); e && e->get_text() == "<meta name=x>") entry = e;
      // Buttons are containers too, but the walk does not descend into them, so a check button's
      // own label child is never visited.
      if (auto* box = dynamic_cast<Gtk::Container*>(w); box && !dynamic_cast<Gtk::Button*>(w))
        for (Gtk::Widget* child : box->get_children()) todo.push_back(child);
    }
    ASSERT_NE(check, nullptr);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->get_editable());
    // Unticking turns the entry read-only and takes it out of the focus chain, yet its text stays
    // in g_global and only the check flag is written.
    check->clicked();
    EXPECT_FALSE(entry->get_editable());
    EXPECT_FALSE(entry->get_can_focus());
    click(d, Gtk::RESPONSE_OK);
  });
  EXPECT_FALSE(tavolin::g_global.html_header_check);
  EXPECT_EQ(tavolin::g_global.html_header, "<meta name=x>");
  EXPECT_EQ(ini().find("html_header="), std::string::npos);
  EXPECT_TRUE(has_line("html_header_check=0"));
}

// The path is saved as typed, but only a root whose parent exists is created.
TEST_F(OptionDialog, OkWithARootWhoseParentIsMissingSavesWithoutRoot) {
  const std::string deep = scratch / "no/parent/root";
  run([deep](tavolin::GlobalOptionDialog& d) {
    d.album_entry().set_text(deep);
    click(d, Gtk::RESPONSE_OK);
  });
  EXPECT_TRUE(has_line("album=" + deep));
  EXPECT_FALSE(guitest::exists(deep));
}

// c_locale is built after the whole OptionDialog setup and destroyed before its teardown, so only
// the test body runs under the C locale.
class CLocale : public OptionDialog {
 protected:
  guitest::c_locale_guard c_locale;
};

// What the locale cannot hold passes as UTF-8 bytes both ways, as under a
// UTF-8 locale; a text shown with U+FFFD and left as it was stays itself.
TEST_F(CLocale, TextsShowLossilyInsteadOfThrowing) {
  EXPECT_EQ(tavolin::to_utf8("abc/def"), "abc/def");
  EXPECT_EQ(tavolin::to_utf8("L\xe9on"), "L\xef\xbf\xbdon");  // Latin-1 byte replaced
  for (const char* text : {"plain", "Caf\xc3\xa9", "Last photo \xc3\xa4\nline two"}) {
    EXPECT_EQ(tavolin::to_utf8(text), text);
    EXPECT_EQ(tavolin::from_utf8(text), text);
  }
  // While the shown text is still the lossy one, the original bytes come back. Once the user has
  // changed it, the edited text wins.
  EXPECT_EQ(tavolin::edited_text("L\xef\xbf\xbdon", "L\xe9on"), "L\xe9on");
  EXPECT_EQ(tavolin::edited_text("L\xc3\xa9on", "L\xe9on"), "L\xc3\xa9on");
  // A Latin-1 album root in the settings still opens the dialog.
  tavolin::g_global.from = "/mnt/L\xe9on";
  EXPECT_EQ(run([](auto& d) {
              EXPECT_EQ(d.from_entry().get_text(), "/mnt/L\xef\xbf\xbdon");
              click(d, Gtk::RESPONSE_CANCEL);
            }),
            Gtk::RESPONSE_CANCEL);
}

// Typed text the locale cannot carry is saved as its UTF-8 bytes, without
// an error box; a Latin-1 setting left as shown is kept.
TEST_F(CLocale, TypedTextTheLocaleCannotCarryIsSavedAsUtf8) {
  tavolin::g_global.from = "/mnt/L\xe9on";
  const std::string root = scratch / "Caf\xc3\xa9";
  bool boxed = false;
  sigc::connection box_watch;
  tavolin::GlobalOptionDialog dialog(parent, "/prog/", "tavolin");
  // The error-box watch starts only after the option dialog shows, and it answers any box so run()
  // cannot hang.
  guitest::when_shown<tavolin::GlobalOptionDialog>([&](tavolin::GlobalOptionDialog& d) {
    box_watch = guitest::when_shown<Gtk::MessageDialog>([&](Gtk::MessageDialog& box) {
      boxed = true;
      box.response(Gtk::RESPONSE_OK);
    });
    d.album_entry().set_text(root);
    click(d, Gtk::RESPONSE_OK);
  });
  EXPECT_EQ(dialog.run(), Gtk::RESPONSE_OK);
  // Pumping lets any pending timeout fire before the watch is disconnected, so a late error box
  // still sets boxed.
  guitest::pump();
  box_watch.disconnect();
  EXPECT_FALSE(boxed);
  EXPECT_EQ(tavolin::g_global.album, root);
  EXPECT_EQ(tavolin::g_global.from, "/mnt/L\xe9on");
  EXPECT_TRUE(has_line("album=" + root));
  EXPECT_TRUE(guitest::exists(root));
}

}  // namespace
