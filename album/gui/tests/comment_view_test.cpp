// A comment view shows the comment's lines (the CR LF line ends are the
// file's) with the caret at their start, and saving writes what it wrote
// before the view showed lines: a comment left alone is not rewritten, an
// edited one gets CR LF line ends, empty lines kept.
#include "album/gui/comment_view.h"

#include <sys/stat.h>

#include "album/engine/comment.h"
#include "album/gui/editalbum.h"
#include "album/gui/editbook.h"
#include "album/gui/tests/album_fixture.h"
#include "album/gui/tests/collection_gui_test.h"

namespace {

using guitest::read_file;
using guitest::write_file;

std::string shown(const tavolin::CommentView& view) { return view.get_buffer()->get_text(true); }

int caret(tavolin::CommentView& view) {
  return view.get_buffer()->get_insert()->get_iter().get_offset();
}

TEST(CommentView, ShowsTheLinesWithTheCaretAtTheirStart) {
  tavolin::CommentView view;
  EXPECT_FALSE(view.get_accepts_tab());
  const struct {
    std::string stored, lines;
  } cases[] = {{"first\r\nsecond\r\n", "first\nsecond"},
               {"one\r\n\r\n", "one\n"},  // an empty last line stays a line
               {"lf\nonly\n", "lf\nonly"},
               {"no end", "no end"},
               {"\r\n", ""},  // one empty line, no text
               {"", ""}};
  for (const auto& c : cases) {
    view.show_comment(c.stored);
    EXPECT_EQ(shown(view), c.lines) << c.stored;
    EXPECT_EQ(caret(view), 0) << c.stored;
    // Left as shown, the comment is the stored one itself.
    EXPECT_EQ(view.comment(), c.stored);
  }
}

// What an edited view gives the engine writes every line shown, each with
// CR LF: the bytes the stored comment had, where it had them.
TEST(CommentView, EditedTextIsStoredAsTheLinesShown) {
  guitest::scratch_dir dir;
  guitest::make_dirs(dir / "txt");
  tavolin::CommentView view;
  view.show_comment("old\r\n");
  const auto saved = [&](const std::string& text) {
    view.get_buffer()->set_text(text);
    EXPECT_TRUE(tavolin::savephotocomment(view.comment(), dir.path(), "p.jpg"));
    return guitest::exists(dir / "txt/p.txt") ? read_file(dir / "txt/p.txt") : "(none)";
  };
  EXPECT_EQ(saved("first\nsecond"), "first\r\nsecond\r\n");
  EXPECT_EQ(saved("one\n"), "one\r\n\r\n");
  EXPECT_EQ(saved("a\n\nb"), "a\r\n\r\nb\r\n");
  EXPECT_EQ(saved(""), "(none)");
}

class Comments : public guitest::album_fixture {
 protected:
  void SetUp() override { ASSERT_TRUE(make_album("2024")); }
  long mtime_ns(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return -1;
    return st.st_mtim.tv_sec * 1000000000L + st.st_mtim.tv_nsec;
  }
  const tavolin::path_t at{"", root, "2024"};
};

// OK leaves a comment shown and not edited as it is; one typed into at its
// start is written with the file's line ends.
TEST_F(Comments, EditorRewritesOnlyTheCommentTypedInto) {
  const std::string dir = album_dir("2024");
  write_file(dir + "/txt/a.txt", "Sky\r\nsea\r\n");
  write_file(dir + "/txt/b.txt", "Road\r\n\r\n");
  const long b_time = mtime_ns(dir + "/txt/b.txt");
  tavolin::EditAlbumDialog dialog(parent, at, program.dir, decoded);
  EXPECT_EQ(shown(dialog.items()[0].comment_view), "Sky\nsea");
  dialog.items()[0].comment_view.get_buffer()->insert_at_cursor("Blue ");
  guitest::when_shown<tavolin::EditAlbumDialog>(
      [](tavolin::EditAlbumDialog& d) { collectiontest::click(d, Gtk::RESPONSE_OK); });
  EXPECT_EQ(dialog.run(), Gtk::RESPONSE_OK);
  EXPECT_EQ(read_file(dir + "/txt/a.txt"), "Blue Sky\r\nsea\r\n");
  EXPECT_EQ(read_file(dir + "/txt/b.txt"), "Road\r\n\r\n");
  EXPECT_EQ(mtime_ns(dir + "/txt/b.txt"), b_time);
}

// The hub writes its head and last comments on every OK: what it shows of
// them comes back as the same bytes.
TEST_F(Comments, HubWritesItsCommentsBackByteForByte) {
  guitest::make_dirs(root + "/txt");
  write_file(root + "/txt/head.txt", "Family\r\nFamily\r\nline 1\r\n\r\nline 3\r\n");
  write_file(root + "/txt/last.txt", "the end\r\n\r\n");
  const std::string program_file = "tavolin";
  tavolin::EditBookDialog hub(parent, tavolin::path_t("", root, ""), program.dir, program_file,
                              decoded);
  EXPECT_EQ(shown(hub.m_head_view), "line 1\n\nline 3");
  hub.response(Gtk::RESPONSE_APPLY);
  guitest::pump();
  EXPECT_EQ(read_file(root + "/txt/head.txt"), "Family\r\nFamily\r\nline 1\r\n\r\nline 3\r\n");
  EXPECT_EQ(read_file(root + "/txt/last.txt"), "the end\r\n\r\n");
}

}  // namespace
