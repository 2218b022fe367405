// What the album editor's OK tells: on a disk with little room left every
// file of the album is afterwards its old self or what the same OK writes
// with room, no page is cut, no empty file is made, and the error box
// names a file that could not be saved (or removed, or a list) and why,
// while the editor stays open for an OK again with the keyboard on what
// was not saved; where everything is saved no box shows.
#include <glibmm/main.h>
#include <gtkmm/messagedialog.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>

#include "album/gui/editalbum.h"
#include "album/gui/tests/album_fixture.h"
#include "album/gui/tests/collection_gui_test.h"
#include "utility/testsupport/gtest.h"

namespace {

using guitest::read_file;

// Every file below dir with its bytes, the time stamp of a page left out.
std::map<std::string, std::string> tree(const std::string& dir) {
  static const std::regex stamp("HTML Generated: [^\n]*");
  std::map<std::string, std::string> out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
    if (e.is_regular_file())
      out[e.path().string()] = std::regex_replace(read_file(e.path().string()), stamp, "");
  return out;
}

// Answers every error box shown until the object goes; their texts.
class box_answers {
 public:
  box_answers()
      : m_answer(Glib::signal_timeout().connect(
            [this] {
              if (auto* box = guitest::find_window<Gtk::MessageDialog>()) {
                texts.push_back(box->property_text().get_value() + "\n" +
                                box->property_secondary_text().get_value());
                box->response(Gtk::RESPONSE_OK);
              }
              return true;
            },
            30)) {}
  ~box_answers() { m_answer.disconnect(); }
  std::vector<std::string> texts;

 private:
  sigc::connection m_answer;
};

class EditAlbumSave : public guitest::album_fixture {
 protected:
  // The editor's OK over a grown photo comment and last comment, a new
  // title and a Best mark; the texts of the error boxes it showed. Where
  // the OK is held (a text not saved), held answers the editor once it
  // waits again.
  std::vector<std::string> ok_with_edits(
      const std::function<void(tavolin::EditAlbumDialog&)>& held = nullptr) {
    tavolin::EditAlbumDialog dialog(parent, location, program.dir, decoded);
    dialog.comments().title_entry.set_text("A new title");
    dialog.comments().last_view.get_buffer()->set_text(std::string(12000, 'l'));
    dialog.items()[0].comment_view.get_buffer()->set_text(std::string(3000, 'c') + "\nend");
    dialog.items()[1].books.toggle[0].set_active(true);
    box_answers boxes;
    answer_twice(dialog, held);
    return boxes.texts;
  }

  // dialog run: OK, and then, once it waits again, held (else CANCEL and a
  // failure).
  void answer_twice(tavolin::EditAlbumDialog& dialog,
                    const std::function<void(tavolin::EditAlbumDialog&)>& held) {
    collectiontest::script_t script;
    for (int i = 0; i < 2; ++i)
      script.add([&] { return collectiontest::answerable(dialog); },
                 [&, i] {
                   if (i == 0) return collectiontest::click(dialog, Gtk::RESPONSE_OK);
                   if (held) return held(dialog);
                   ADD_FAILURE() << "the OK was held";
                   collectiontest::click(dialog, Gtk::RESPONSE_CANCEL);
                 });
    dialog.run();
  }

  // The album put back as old was: what the OK changed and what it made.
  void put_back(const std::map<std::string, std::string>& old) {
    for (const auto& [path, bytes] : tree(root)) {
      const auto was = old.find(path);
      if (was == old.end())
        std::filesystem::remove(path);
      else if (was->second != bytes)
        guitest::write_file(path, was->second);
    }
  }

  testsupport::small_tmpfs fs{root, 32u << 20};
  const tavolin::path_t location{"", root, "2024"};
  const std::string dir = album_dir("2024");
};

TEST_F(EditAlbumSave, OkOnAFullDiskKeepsEveryFileOldOrNewAndOkWithRoomSavesTheRest) {
  REQUIRE_OWN_MOUNTS();
  ASSERT_TRUE(fs.ok()) << fs.why();
  ASSERT_TRUE(make_album("2024"));
  guitest::write_file(dir + "/txt/last.txt", "the last words\r\n");
  guitest::write_file(dir + "/txt/a.txt", "a short comment\r\n");
  const auto old_files = tree(root);
  ASSERT_TRUE(ok_with_edits().empty());
  const auto new_files = tree(root);
  ASSERT_NE(new_files.at(dir + "/txt/last.txt"), old_files.at(dir + "/txt/last.txt"));
  put_back(old_files);
  ASSERT_EQ(tree(root), old_files);

  // Room for a title, not for the grown last comment: the editor stays
  // open, and once room is made OK saves all it could not.
  ASSERT_TRUE(fs.fill(8192));
  std::map<std::string, std::string> after;
  const std::vector<std::string> boxes = ok_with_edits([&](tavolin::EditAlbumDialog& d) {
    EXPECT_TRUE(fs.unfill());
    after = tree(root);
    collectiontest::click(d, Gtk::RESPONSE_OK);
  });
  EXPECT_EQ(tree(root), new_files);
  ASSERT_FALSE(after.empty());
  for (const auto& [path, bytes] : after) {
    const auto was = old_files.find(path);
    const auto is = new_files.find(path);
    EXPECT_TRUE((was != old_files.end() && was->second == bytes) ||
                (is != new_files.end() && is->second == bytes))
        << path << " is neither its old nor its new self (" << bytes.size() << " bytes)";
  }
  for (const auto& [path, bytes] : old_files) EXPECT_EQ(after.count(path), 1u) << path;
  EXPECT_EQ(after.at(dir + "/txt/last.txt"), old_files.at(dir + "/txt/last.txt"));
  EXPECT_NE(after.at(dir + "/index.html").find("</HTML>\n"), std::string::npos);
  // Each box names the files that could not be saved, and why.
  std::string told;
  for (const std::string& text : boxes) told += text + "\n";
  const std::regex named("\n" + dir + "/txt/[a-z]+\\.txt: file write error, " +
                         std::strerror(ENOSPC) + "\n");
  EXPECT_TRUE(std::regex_search(told, named)) << told;
}

// A directory at one photo's comment file and at "head.txt": every other
// typed text is written at once, the box names those two and why, and the
// editor stays open; once they are gone OK writes them, and leaves what it
// wrote before as it is.
TEST_F(EditAlbumSave, TextsThatCannotBeWrittenLeaveTheOthersWrittenAndTheEditorOpen) {
  ASSERT_TRUE(make_album("2024"));
  std::filesystem::remove(dir + "/txt/head.txt");
  for (const char* blocked : {"/txt/b.txt", "/txt/head.txt"})
    std::filesystem::create_directory(dir + blocked);
  tavolin::EditAlbumDialog dialog(parent, location, program.dir, decoded);
  dialog.comments().title_entry.set_text("Trip");
  dialog.comments().head_view.get_buffer()->set_text("head");
  dialog.comments().last_view.get_buffer()->set_text("last");
  const std::string names = "abcde";
  for (std::size_t i = 0; i < names.size(); ++i)
    dialog.items()[i].comment_view.get_buffer()->set_text(std::string("for ") + names[i]);
  const auto inode = [&](const std::string& name) {
    struct stat st {};
    ::stat((dir + "/txt/" + name).c_str(), &st);
    return st.st_ino;
  };
  ino_t first_a = 0, first_last = 0;
  box_answers boxes;
  answer_twice(dialog, [&](tavolin::EditAlbumDialog& d) {
    for (char n : {'a', 'c', 'd', 'e'})
      EXPECT_EQ(read_file(dir + "/txt/" + n + ".txt"), std::string("for ") + n + "\r\n");
    EXPECT_EQ(read_file(dir + "/txt/last.txt"), "last\r\n");
    EXPECT_EQ(d.items()[1].comment_view.get_buffer()->get_text(), "for b");
    first_a = inode("a.txt");
    first_last = inode("last.txt");
    for (const char* blocked : {"/txt/b.txt", "/txt/head.txt"})
      std::filesystem::remove(dir + blocked);
    collectiontest::click(d, Gtk::RESPONSE_OK);
  });
  ASSERT_FALSE(boxes.texts.empty());
  const std::string is_dir = std::strerror(EISDIR);
  for (const std::string& named : {dir + "/txt/b.txt: write open error, " + is_dir,
                                   dir + "/txt/head.txt: file open fail, " + is_dir})
    EXPECT_NE(boxes.texts[0].find(named), std::string::npos) << boxes.texts[0];
  EXPECT_EQ(read_file(dir + "/txt/b.txt"), "for b\r\n");
  EXPECT_EQ(read_file(dir + "/txt/head.txt"), "Trip\r\nTrip\r\nhead\r\n");
  EXPECT_EQ(inode("a.txt"), first_a);
  EXPECT_EQ(inode("last.txt"), first_last);
}

// A photo's comment cleared on a read-only disk: the box names its file
// and why, and the editor stays open with the keyboard on that comment,
// the first text not saved; once the disk is writable OK removes it.
TEST_F(EditAlbumSave, ACommentThatCannotBeRemovedIsNamedAndRemovedByTheNextOk) {
  REQUIRE_OWN_MOUNTS();
  ASSERT_TRUE(fs.ok()) << fs.why();
  ASSERT_TRUE(make_album("2024"));
  guitest::write_file(dir + "/txt/b.txt", "old words\r\n");
  tavolin::EditAlbumDialog dialog(parent, location, program.dir, decoded);
  dialog.items()[1].comment_view.get_buffer()->set_text("");
  ASSERT_TRUE(fs.make_read_only());
  box_answers boxes;
  answer_twice(dialog, [&](tavolin::EditAlbumDialog& d) {
    EXPECT_EQ(d.get_focus(), &d.items()[1].comment_view);
    EXPECT_TRUE(fs.make_writable());
    collectiontest::click(d, Gtk::RESPONSE_OK);
  });
  ASSERT_FALSE(boxes.texts.empty());
  const std::string named = dir + "/txt/b.txt: remove fail, " + std::strerror(EROFS);
  EXPECT_NE(boxes.texts[0].find(named), std::string::npos) << boxes.texts[0];
  EXPECT_FALSE(guitest::exists(dir + "/txt/b.txt"));
}

// A directory at "print.txt": the box names it, the editor stays open with
// the Print tick and the keyboard on OK (no text is unsaved); once the
// directory is gone OK writes the list.
TEST_F(EditAlbumSave, APrintTickThatCannotBeSavedKeepsTheEditorOpenForTheNextOk) {
  ASSERT_TRUE(make_album("2024"));
  std::filesystem::create_directory(dir + "/txt/print.txt");
  tavolin::EditAlbumDialog dialog(parent, location, program.dir, decoded);
  Gtk::CheckButton& print = dialog.items()[1].books.toggle[4];
  print.set_active(true);
  box_answers boxes;
  answer_twice(dialog, [&](tavolin::EditAlbumDialog& d) {
    EXPECT_TRUE(print.get_active());
    EXPECT_EQ(d.get_focus(), d.get_widget_for_response(Gtk::RESPONSE_OK));
    std::filesystem::remove(dir + "/txt/print.txt");
    collectiontest::click(d, Gtk::RESPONSE_OK);
  });
  ASSERT_FALSE(boxes.texts.empty());
  const std::string named = dir + "/txt/print.txt: " + std::strerror(EISDIR);
  EXPECT_NE(boxes.texts[0].find(named), std::string::npos) << boxes.texts[0];
  EXPECT_EQ(read_file(dir + "/txt/print.txt"), "b.jpg\r\n");
}

// A good photo's comment changed in a collection that has no best album:
// saved, with nothing to tell.
TEST_F(EditAlbumSave, ACommentOfAGoodPhotoWithoutABestAlbumIsSavedWithoutABox) {
  ASSERT_TRUE(make_album("2024"));
  guitest::write_file(dir + "/txt/good.txt", "a.jpg\r\n");
  box_answers boxes;
  {
    tavolin::EditAlbumDialog dialog(parent, location, program.dir, decoded);
    dialog.items()[0].comment_view.get_buffer()->set_text("a good one");
    guitest::respond_when_shown<tavolin::EditAlbumDialog>(Gtk::RESPONSE_OK);
    dialog.run();
  }
  EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front();
  EXPECT_EQ(read_file(dir + "/txt/a.txt"), "a good one\r\n");
  EXPECT_FALSE(guitest::exists(root + "/_Best"));
}

}  // namespace
