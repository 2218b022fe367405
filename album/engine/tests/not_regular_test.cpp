// A FIFO among the camera files, as mkfifo makes one, or one or a folder
// where a level goes: albumtool ends rather than wait on it (timeout(1)
// would end a hung one with 124), names it, and makes the album of the
// other photos as it would around a file that cannot be read.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "album/engine/tests/page_fixture.h"
#include "album/engine/util.h"

namespace {

using enginetest::exists;

TEST(NotRegularFile, AlbumtoolEndsNamingAFifoAndMakesTheAlbumOfTheRest) {
  enginetest::scratch_dir tmp;
  const std::string home = tmp / "home", card = tmp / "card", fifo = card + "/b.jpg";
  for (const std::string& d : {home, card, tmp / "txt"}) enginetest::make_dirs(d);
  enginetest::write_file(tmp / "txt/head.txt", "Root\r\nRoot\r\n");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  ASSERT_TRUE(phototest::write_photo(card + "/a.jpg", 200, 150, 1));
  ASSERT_TRUE(phototest::write_photo(card + "/c.jpg", 200, 150, 2));
  enginetest::write_file(home + "/.tavolin", "shrink_size=64,64\r\n");

  pagetest::run_result_t r = pagetest::albumtool(home, {"exif", fifo}, pagetest::hang_seconds);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, fifo + ": not a regular file\n");

  r = pagetest::albumtool(
      home, {"new-album", card, tmp.path(), "al", "T", "h", "l", "a.jpg", "b.jpg", "c.jpg"},
      pagetest::hang_seconds);
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.err, "b.jpg: not a regular file, not copied.\n");
  const std::string album = tmp / "al";
  for (const char* file : {"size0/a.jpg", "size3/a.jpg", "size0/c.jpg", "thumb/c.jpg"})
    EXPECT_TRUE(exists(album + "/" + file)) << file;
  EXPECT_FALSE(exists(album + "/original/b.jpg"));
  const std::string index = enginetest::read_file(album + "/index.html");
  EXPECT_NE(index.find("c.jpg"), std::string::npos);
  EXPECT_EQ(index.find("b.jpg"), std::string::npos);
  // The album is listed all the same.
  EXPECT_NE(enginetest::read_file(tmp / "index.html").find("al/index.html"), std::string::npos);

  // A FIFO in place of a level and a folder in place of a thumbnail: an
  // update, which would take them for the levels, and the pages, which ask
  // ahead for every level's head, still end; the update names each; both
  // stay, and no page links them as a picture.
  const std::string level = album + "/size1/c.jpg", thumb = album + "/thumb/a.jpg";
  ASSERT_EQ(unlink(level.c_str()), 0);
  ASSERT_EQ(mkfifo(level.c_str(), 0644), 0);
  ASSERT_EQ(unlink(thumb.c_str()), 0);
  enginetest::make_dirs(thumb);
  r = pagetest::albumtool(home, {"update", tmp.path(), "al"}, pagetest::hang_seconds);
  EXPECT_EQ(r.status, 1);
  for (const std::string& held : {level, thumb}) {
    EXPECT_NE(r.err.find(held + ": not replaced, not a regular file\n"), std::string::npos)
        << r.err;
    EXPECT_TRUE(tavolin::is_not_regular(held)) << held;
  }
  for (const char* page : {"/index.html", "/list.html", "/html/c_1.html"}) {
    const std::string html = enginetest::read_file(album + page);
    EXPECT_EQ(html.find("size1/c.jpg"), std::string::npos) << page;
    EXPECT_EQ(html.find("thumb/a.jpg"), std::string::npos) << page;
  }
}

}  // namespace
