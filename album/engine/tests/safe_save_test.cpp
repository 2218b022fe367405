// What the user wrote survives a disk that cannot take the new files: a
// read-only or full file system keeps every comment, title, list and page
// as it was and the failure names the file and its cause; an unfinished
// replacement is never taken for a photo, and an update removes those a
// killed run left.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "album/engine/album.h"
#include "album/engine/comment.h"
#include "album/engine/html.h"
#include "album/engine/tests/enginetest.h"
#include "album/engine/tests/page_fixture.h"
#include "album/engine/util.h"
#include "utility/futil.h"

using namespace tavolin;
using enginetest::exists;
using enginetest::read_file;
using enginetest::write_file;

namespace {

// Every file below dir with its bytes.
std::map<std::string, std::string> files_below(const std::string& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
    if (e.is_regular_file()) out[e.path().string()] = read_file(e.path().string());
  return out;
}

// A page without the line that dates it: two writes of one page differ
// there when a second ticks over between them.
std::string without_stamp(const std::string& page) {
  const std::string::size_type at = page.find("HTML Generated: ");
  if (at == std::string::npos) return page;
  return page.substr(0, at) + page.substr(page.find('\n', at) + 1);
}

// The temporary files of replacements below dir.
std::size_t temps_below(const std::string& dir) {
  std::size_t n = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
    if (libutils::is_temp_name(e.path().filename().string())) ++n;
  return n;
}

// An album of one photo with its comments, lists and pages, on a small
// file system of the test's own.
class SafeSave : public ::testing::Test {
 protected:
  void make_album() {
    pagetest::load_catalog();
    ASSERT_TRUE(fs.ok()) << fs.why();
    enginetest::make_dirs(album + "/txt");
    pagetest::make_photo(album, "p.jpg", 64, 48);
    std::ostringstream log;
    ASSERT_TRUE(savecommenttxt(loc, "Trip", "head", "the last words", log)) << log.str();
    ASSERT_TRUE(savephotocomment("a photo", album, "p.jpg", log)) << log.str();
    write_file(album + "/txt/best.txt", "p.jpg\r\n");
    sigc::signal<void, double> progress;
    ASSERT_TRUE(makehtml(loc, progress, log)) << log.str();
    before = files_below(album);
  }

  // Every saver of the album once more, with new texts; their log.
  std::string save_everything(bool& any_saved) {
    std::ostringstream log;
    any_saved = savecommenttxt(loc, "New trip", "new head", std::string(20000, 'w'), log);
    if (savephotocomment(std::string(9000, 'c'), album, "p.jpg", log)) any_saved = true;
    album_t lists;
    lists.load(loc);
    lists.m_good.names.insert("p.jpg");  // good.txt is new
    lists.m_good.dirty = lists.m_best.dirty = true;
    if (lists.m_good.save(log)) any_saved = true;
    if (lists.save(log)) any_saved = true;
    sigc::signal<void, double> progress;
    if (makehtml(loc, progress, log)) any_saved = true;
    return log.str();
  }

  enginetest::scratch_dir dir;
  const std::string place = dir / "place";
  testsupport::small_tmpfs fs{place, 512 * 1024};
  const std::string album = place + "/trip";
  const path_t loc{"", place, "trip"};
  std::map<std::string, std::string> before;
};

TEST_F(SafeSave, AReadOnlyDirectoryKeepsEveryFileByteForByteAndNamesIt) {
  REQUIRE_OWN_MOUNTS();
  make_album();
  ASSERT_TRUE(fs.make_read_only());
  bool any_saved = true;
  const std::string log = save_everything(any_saved);
  EXPECT_FALSE(any_saved);
  EXPECT_EQ(files_below(album), before);
  for (const char* file : {"/txt/head.txt: file open fail, ", "/txt/p.txt: write open error, ",
                           "/txt/good.txt: ", "/txt/best.txt: ", "/index.html: open error, "})
    EXPECT_NE(log.find(album + file + std::strerror(EROFS)), std::string::npos) << file << log;
}

TEST_F(SafeSave, AFullDiskKeepsTheOldFilesWholeAndMakesNoEmptyOne) {
  REQUIRE_OWN_MOUNTS();
  make_album();
  ASSERT_TRUE(fs.fill());
  bool any_saved = true;
  const std::string log = save_everything(any_saved);
  EXPECT_FALSE(any_saved);
  EXPECT_EQ(files_below(album), before);  // no good.txt, empty or not
  EXPECT_EQ(temps_below(album), 0u);
  const std::string full = std::strerror(ENOSPC);
  for (const char* file : {"/txt/head.txt: file write error, ", "/txt/p.txt: file write error, ",
                           "/txt/good.txt: file write error, ", "/index.html: write error, "})
    EXPECT_NE(log.find(album + file + full), std::string::npos) << file << log;

  // With room again the same saves write their new files whole.
  ASSERT_TRUE(fs.unfill());
  const std::string again = save_everything(any_saved);
  EXPECT_TRUE(any_saved);
  EXPECT_EQ(again, "");
  EXPECT_EQ(read_file(album + "/txt/last.txt"), std::string(20000, 'w') + "\r\n");
  EXPECT_EQ(read_file(album + "/txt/good.txt"), "p.jpg\r\n");
  EXPECT_NE(read_file(album + "/index.html").find("</HTML>"), std::string::npos);
}

// Another run's replacement beside the album's files, one still being
// written (this process's) and one a kill left: neither is listed nor put
// on a page, and the update removes only the one left behind.
TEST_F(SafeSave, ListingsPassOverReplacementsAndAnUpdateRemovesWhatAKillLeft) {
  REQUIRE_OWN_MOUNTS();
  make_album();
  const std::string left = album + "/thumb/" + enginetest::dead_temp_name(".jpg");
  const std::string left_txt = album + "/txt/" + enginetest::dead_temp_name(".part");
  const std::string running = libutils::make_temp_beside(album + "/original/q.jpg", nullptr, true);
  ASSERT_FALSE(running.empty());
  std::filesystem::copy_file(album + "/thumb/p.jpg", left);
  std::filesystem::copy_file(album + "/original/p.jpg", running,
                             std::filesystem::copy_options::overwrite_existing);
  write_file(left_txt, "half a comm");
  for (const std::string& file : {left, left_txt, running})
    ASSERT_TRUE(testsupport::age_file(file));

  std::list<std::string> names;
  ASSERT_TRUE(getregularfiles(names, album + "/thumb"));
  EXPECT_EQ(names, std::list<std::string>{"p.jpg"});
  ASSERT_TRUE(getregularfiles(names, album + "/original"));
  EXPECT_EQ(names, std::list<std::string>{"p.jpg"});

  std::ostringstream log;
  sigc::signal<void, double> progress;
  ASSERT_TRUE(makehtml(loc, progress, log)) << log.str();
  EXPECT_EQ(log.str(), "");
  EXPECT_EQ(without_stamp(read_file(album + "/index.html")),
            without_stamp(before[album + "/index.html"]));
  EXPECT_FALSE(exists(left));
  EXPECT_FALSE(exists(left_txt));
  EXPECT_TRUE(exists(running));
}

}  // namespace
