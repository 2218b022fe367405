// Camera files that would share their names in an album: two movies of one
// name without extension (their levels and pages), two photos of one
// (their zoom pages), a photo named as a movie's pages are (CLIP_1.JPG and
// CLIP.MOV). The first keeps the names and each later one costs only
// itself, in an import, a second import and an update; a photo and a movie
// of one name (a live photo) both get theirs. On an album root where names
// that differ only in case are one name (exFAT), so are card files of such
// names.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "album/engine/diskentry.h"
#include "album/engine/makealbum.h"
#include "album/engine/tests/enginetest.h"
#include "album/engine/tests/page_fixture.h"
#include "album/engine/tests/page_links.h"
#include "album/engine/tests/photo_gen.h"

namespace {

namespace fs = std::filesystem;
using enginetest::exists;
using enginetest::read_file;
using tavolin::files_t;
using tavolin::path_t;

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class NameClash : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_PROGRAM("ffmpeg");
    enginetest::set_level_settings(128, 90);
    for (const char* dir : {"card", "card2", "root/trip/txt"}) enginetest::make_dirs(tmp / dir);
    // Two movies of one name, told apart by their frame sizes.
    movie("card/CLIP.MOV", "160x120");
    movie("card/CLIP.MP4", "192x144");
    movie("card/IMG_0005.MOV", "160x120");
    movie("card/TOUR.MOV", "160x120");
    ASSERT_TRUE(phototest::write_photo(tmp / "card/IMG_0005.JPG", 400, 300, 5));
    ASSERT_TRUE(phototest::write_photo(tmp / "card/IMG_0007.jpg", 400, 300, 7));
    ASSERT_TRUE(phototest::write_photo(tmp / "card/IMG_0007.JPG", 400, 300, 8));
    ASSERT_TRUE(phototest::write_photo(tmp / "card/IMG_0009.JPG", 400, 300, 9));
    ASSERT_TRUE(phototest::write_photo(tmp / "card/CLIP_1.JPG", 400, 300, 1));
    ASSERT_TRUE(phototest::write_photo(tmp / "card/TOUR_2.JPG", 400, 300, 2));
  }
  void movie(const std::string& name, const char* size) {
    ASSERT_TRUE(phototest::run("ffmpeg -loglevel error -y -f lavfi -i testsrc=duration=1:size=" +
                               std::string(size) + ":rate=5 -c:v mjpeg '" + (tmp / name) + "'"));
  }
  std::string album(const std::string& file = "") const { return tmp / ("root/trip/" + file); }
  bool make(const std::string& card, const std::vector<files_t>& files) {
    log.str("");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const bool ok =
        tavolin::makealbumwithrotate(tmp / card, files, trip, copying, shrinking, pages, zoom, log);
    testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    return ok;
  }
  bool update(const std::vector<files_t>& files) {
    log.str("");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const bool ok = tavolin::updatealbum(trip, files, copying, shrinking, pages, zoom, log);
    testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    return ok;
  }
  // Entries of the album named name, in any of its directories.
  std::vector<std::string> entries_named(const std::string& name) const {
    std::vector<std::string> found;
    for (const auto& e : fs::recursive_directory_iterator(album()))
      if (e.path().filename() == name) found.push_back(e.path().string().substr(album().size()));
    return found;
  }
  void expect_pages_whole() const {
    std::vector<std::string> pages{"index.html", "list.html"};
    for (const auto& e : fs::directory_iterator(album("html")))
      pages.push_back("html/" + e.path().filename().string());
    for (const std::string& page : pages)
      EXPECT_EQ(pagelinks::broken_links(album(page)), std::vector<std::string>()) << page;
  }

  enginetest::settings_guard settings;
  enginetest::scratch_dir tmp;
  path_t trip{"", tmp / "root", "trip"};
  sigc::signal<void, double> copying, shrinking, pages, zoom;
  std::ostringstream log;
};

TEST_F(NameClash, TheLaterOfEachPairCostsOnlyItselfOnImportAndUpdate) {
  // The import's order decides, not the names': IMG_0007.jpg comes first,
  // and a movie loses to a photo as a photo to a movie.
  std::vector<double> copied;
  copying.connect([&copied](double v) { copied.push_back(v); });
  EXPECT_FALSE(make("card", {{"CLIP.MOV", 0},
                             {"CLIP.MP4", 0},
                             {"IMG_0005.JPG", 0},
                             {"IMG_0005.MOV", 0},
                             {"IMG_0007.jpg", 0},
                             {"IMG_0007.JPG", 0},
                             {"IMG_0009.JPG", 0},
                             {"CLIP_1.JPG", 0},
                             {"TOUR_2.JPG", 0},
                             {"TOUR.MOV", 0}}));
  EXPECT_EQ(log.str(),
            "CLIP.MP4: not imported: its movie would have the same name as CLIP.MOV's.\n"
            "IMG_0007.JPG: not imported: its zoom pages would have the same names as "
            "IMG_0007.jpg's.\n"
            "CLIP_1.JPG: not imported: its zoom pages would have the same names as CLIP.MOV's.\n"
            "TOUR.MOV: not imported: its zoom pages would have the same names as "
            "TOUR_2.JPG's.\n");
  EXPECT_EQ(copied.size(), 10u);
  for (const char* name :
       {"CLIP.MOV", "IMG_0005.JPG", "IMG_0005.MOV", "IMG_0007.jpg", "IMG_0009.JPG", "TOUR_2.JPG"})
    EXPECT_TRUE(read_file(album("original/") + name) == read_file(tmp / "card/" + name)) << name;
  for (const char* name : {"CLIP.MP4", "IMG_0007.JPG", "CLIP_1.JPG", "TOUR.MOV"})
    EXPECT_EQ(entries_named(name), std::vector<std::string>()) << name;
  // Each keeps its own levels and pages; the live photo both of its own.
  EXPECT_EQ(phototest::frame(album("movie0/CLIP.jpg")), "160x120");
  EXPECT_EQ(phototest::frame(album("movie0/IMG_0005.jpg")), "160x120");
  EXPECT_EQ(phototest::frame(album("size2/IMG_0005.JPG")), "100x75");
  EXPECT_TRUE(has(read_file(album("html/IMG_0005_1.html")), "../size1/IMG_0005.JPG"));
  EXPECT_TRUE(has(read_file(album("html/IMG_0005_1_1.html")), "../movie1/IMG_0005.mp4"));
  EXPECT_TRUE(has(read_file(album("html/IMG_0007_1.html")), "../size1/IMG_0007.jpg"));
  EXPECT_TRUE(has(read_file(album("html/CLIP_1_1.html")), "../movie1/CLIP.mp4"));
  EXPECT_TRUE(has(read_file(album("html/TOUR_2_1.html")), "../size1/TOUR_2.JPG"));
  EXPECT_EQ(read_file(album("txt/count.txt")), "2+4\n");
  expect_pages_whole();

  // A second card holding the same pair: left out against what the album
  // holds, whose levels stay as they are; its other photo comes in.
  for (const char* name : {"CLIP.MP4", "IMG_0007.JPG", "CLIP_1.JPG"})
    fs::copy_file(tmp / "card/" + name, tmp / "card2/" + name);
  ASSERT_TRUE(phototest::write_photo(tmp / "card2/IMG_0011.JPG", 400, 300, 11));
  const std::string level = read_file(album("movie0/CLIP.mp4"));
  const struct timespec made = phototest::mtime_of(album("movie0/CLIP.mp4"));
  EXPECT_FALSE(make(
      "card2", {{"CLIP_1.JPG", 0}, {"CLIP.MP4", 0}, {"IMG_0007.JPG", 0}, {"IMG_0011.JPG", 0}}));
  EXPECT_TRUE(has(log.str(),
                  "CLIP.MP4: not imported: its movie would have the same name as "
                  "CLIP.MOV's.\n"))
      << log.str();
  EXPECT_TRUE(has(log.str(), "IMG_0007.JPG: not imported: ")) << log.str();
  EXPECT_TRUE(has(log.str(), "CLIP_1.JPG: not imported: ")) << log.str();
  EXPECT_TRUE(has(read_file(album("html/CLIP_1_1.html")), "../movie1/CLIP.mp4"));
  EXPECT_TRUE(exists(album("thumb/IMG_0011.JPG")));
  EXPECT_TRUE(read_file(album("movie0/CLIP.mp4")) == level);
  EXPECT_TRUE(phototest::same_time(phototest::mtime_of(album("movie0/CLIP.mp4")), made));
  EXPECT_EQ(entries_named("IMG_0007.JPG"), std::vector<std::string>());

  // Put into "original" by other means, the pair's later file gets no
  // levels or pages of its own in an update: the photo or movie on the
  // pages keeps them though its name sorts after the newcomer's. The pages
  // list each newcomer by its camera file alone.
  const std::vector<const char*> newcomers{"CLIP.MP4", "IMG_0007.JPG", "CLIP_1.JPG", "TOUR.MOV"};
  for (const char* name : newcomers) fs::copy_file(tmp / "card/" + name, album("original/") + name);
  std::vector<files_t> all;
  for (const auto& e : fs::directory_iterator(album("original")))
    all.emplace_back(e.path().filename().string(), 0);
  EXPECT_FALSE(update(all));
  EXPECT_TRUE(has(log.str(),
                  "CLIP.MP4: no levels or pages of its own: its movie would have the "
                  "same name as CLIP.MOV's.\n"))
      << log.str();
  EXPECT_TRUE(has(log.str(),
                  "IMG_0007.JPG: no levels or pages of its own: its zoom pages would "
                  "have the same names as IMG_0007.jpg's.\n"))
      << log.str();
  EXPECT_TRUE(has(log.str(),
                  "CLIP_1.JPG: no levels or pages of its own: its zoom pages would have "
                  "the same names as CLIP.MOV's.\n"))
      << log.str();
  EXPECT_TRUE(has(log.str(),
                  "TOUR.MOV: no levels or pages of its own: its zoom pages would have "
                  "the same names as TOUR_2.JPG's.\n"))
      << log.str();
  EXPECT_TRUE(read_file(album("movie0/CLIP.mp4")) == level);
  EXPECT_TRUE(has(read_file(album("html/IMG_0007_1.html")), "../size1/IMG_0007.jpg"));
  EXPECT_TRUE(has(read_file(album("html/CLIP_1_1.html")), "../movie1/CLIP.mp4"));
  EXPECT_TRUE(has(read_file(album("html/TOUR_2_1.html")), "../size1/TOUR_2.JPG"));
  EXPECT_EQ(entries_named("IMG_0007.JPG"), std::vector<std::string>{"original/IMG_0007.JPG"});
  EXPECT_EQ(entries_named("CLIP_1.JPG"), std::vector<std::string>{"original/CLIP_1.JPG"});
  EXPECT_EQ(entries_named("TOUR.jpg"), std::vector<std::string>());
  for (const char* page : {"index.html", "list.html"}) {
    const std::string html = read_file(album(page));
    for (const char* name : newcomers)
      EXPECT_TRUE(has(html, "<a href=\"original/" + std::string(name) + "\">" + name + "</a>"))
          << page << " " << name;
    EXPECT_TRUE(has(html, "IMG_0007.jpg\"")) << page;
  }
  EXPECT_EQ(read_file(album("txt/count.txt")), "2+5\n");
  expect_pages_whole();
}

// The names as the disk lists them.
std::vector<std::string> listed(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// A card merged from phones, imported by albumtool into an album root on
// exFAT, where IMG_0100.JPG, img_0100.jpg and Img_0100.Jpg are one name
// and "a:b.JPG" none: the first of one name keeps it with its own bytes,
// each later one and "a:b.JPG" are named and stay on the card, the others
// get their levels, pages and count, and the run ends with 1; so on an
// import into the album again. IMG_0007.JPG and img_0007.jpeg would share
// their zoom pages there.
TEST(CaseFoldingDisk, NamesThatDifferOnlyInCaseOrCannotBeHeldCostOnlyThemselves) {
  enginetest::scratch_dir tmp;
  testsupport::exfat_disk disk(tmp / "disk", 64u << 20);
  REQUIRE_EXFAT(disk);
  const std::string home = tmp / "home", card = tmp / "card", root = tmp / "disk/root";
  for (const std::string& dir : {home, card, root + "/txt"}) enginetest::make_dirs(dir);
  enginetest::write_file(home + "/.tavolin", "shrink_size=64,64\r\n");
  const std::vector<std::string> names{"IMG_0100.JPG", "img_0100.jpg", "Img_0100.Jpg",
                                       "IMG_0007.JPG", "a:b.JPG",      "c.jpg",
                                       "img_0007.jpeg"};
  uint32_t seed = 0;
  for (const std::string& name : names)
    ASSERT_TRUE(phototest::write_photo(card + "/" + name, 160, 120, ++seed));
  const std::string differs =
      ": not imported: a different file of this name is in the album, not replaced.\n";
  const std::string album = root + "/trip";
  const std::vector<std::string> kept{"IMG_0007.JPG", "IMG_0100.JPG", "c.jpg"};
  for (const char* into : {"", "--into-existing"}) {
    std::vector<std::string> args{"new-album", card, root, "trip", "T", "h", "l"};
    if (*into) args.insert(args.begin() + 1, into);
    args.insert(args.end(), names.begin(), names.end());
    const pagetest::run_result_t r = pagetest::albumtool(home, args, pagetest::hang_seconds);
    EXPECT_EQ(r.status, 1) << into << r.err;
    for (const std::string& line :
         {"img_0100.jpg" + differs, "Img_0100.Jpg" + differs,
          std::string("a:b.JPG: not copied: the album's disk does not take its name: No such file "
                      "or directory.\n"),
          std::string("img_0007.jpeg: not imported: its zoom pages would have the same names as "
                      "IMG_0007.JPG's.\n")})
      EXPECT_TRUE(has(r.err, line)) << into << line << r.err;
    EXPECT_EQ(listed(album + "/original"), kept);  // nor a temporary file
    for (const std::string& name : kept)
      EXPECT_TRUE(read_file(album + "/original/" + name) == read_file(card + "/" + name)) << name;
    EXPECT_EQ(read_file(album + "/txt/count.txt"), "+3\n");
  }
  for (const std::string& name : names) EXPECT_TRUE(exists(card + "/" + name)) << name;
  // An ordinary disk tells case apart; the card's own mount folder cannot tell.
  for (const std::string& dir : {card, tmp / "disk"}) EXPECT_FALSE(tavolin::folds_case(dir)) << dir;
  // A level the disk holds no link for is a copy.
  for (const char* level : {"size0", "size1", "thumb"})
    EXPECT_EQ(listed(album + "/" + level), kept) << level;
  EXPECT_TRUE(has(read_file(album + "/index.html"), "c.jpg"));
  EXPECT_TRUE(has(read_file(root + "/index.html"), "trip/index.html"));
}

}  // namespace
