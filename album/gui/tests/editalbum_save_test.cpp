// What the album editor's OK tells: on a disk with little room left every
// file of the album is afterwards its old self or what the same OK writes
// with room, no page is cut, no empty file is made, and the error box
// names a file that could not be saved and why; where everything is saved
// no box shows.
#include <glibmm/main.h>
#include <gtkmm/messagedialog.h>

#include <filesystem>
#include <map>
#include <regex>

#include "album/gui/editalbum.h"
#include "album/gui/tests/album_fixture.h"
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
  // title and a Best mark; the texts of the error boxes it showed.
  std::vector<std::string> ok_with_edits() {
    tavolin::EditAlbumDialog dialog(parent, location, program.dir, decoded);
    dialog.comments().title_entry.set_text("A new title");
    dialog.comments().last_view.get_buffer()->set_text(std::string(12000, 'l'));
    dialog.items()[0].comment_view.get_buffer()->set_text(std::string(3000, 'c') + "\nend");
    dialog.items()[1].books.toggle[0].set_active(true);
    box_answers boxes;
    guitest::respond_when_shown<tavolin::EditAlbumDialog>(Gtk::RESPONSE_OK);
    dialog.run();
    return boxes.texts;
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

TEST_F(EditAlbumSave, OkOnAFullDiskKeepsEveryFileOldOrNewAndTheBoxNamesWhatFailed) {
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

  // Room for a title, not for the grown last comment.
  ASSERT_TRUE(fs.fill(8192));
  const std::vector<std::string> boxes = ok_with_edits();
  ASSERT_TRUE(fs.unfill());
  const auto after = tree(root);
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
