// Camera files are never lost or damaged: a clashing file leaves the
// album's own as it was, a copy that runs out of space leaves no fragment, and a
// failed or cut output is made again by the next update.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <sstream>
#include <vector>

#include "album/engine/global.h"
#include "album/engine/makealbum.h"
#include "album/engine/safefile.h"
#include "album/engine/shrink.h"
#include "album/engine/tests/enginetest.h"
#include "album/engine/tests/page_fixture.h"
#include "album/engine/tests/page_links.h"
#include "album/engine/tests/photo_gen.h"

namespace {

namespace fs = std::filesystem;
using enginetest::exists;
using enginetest::read_file;
using enginetest::write_file;
using namespace phototest;
using tavolin::files_t;
using tavolin::path_t;

// Every entry below dir: its kind and content (link text, file bytes) and
// its modification time.
std::map<std::string, std::string> snapshot(const std::string& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    const std::string rel = e.path().string().substr(dir.size());
    struct stat st;
    lstat(e.path().c_str(), &st);
    std::string what = std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
    if (e.is_symlink())
      what += " link " + fs::read_symlink(e.path()).string();
    else if (e.is_regular_file())
      what += " file " + read_file(e.path());
    else
      what += " dir";
    out[rel] = what;
  }
  return out;
}

// Names in dir that begin with "." (temporary files left behind).
std::vector<std::string> hidden_in(const std::string& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename();
    if (name[0] == '.') out.push_back(name);
  }
  return out;
}

class ImportSafety : public ::testing::Test {
 protected:
  void SetUp() override {
    enginetest::set_level_settings(1024, 90);
    enginetest::make_dirs(tmp / "card1");
    enginetest::make_dirs(tmp / "card2");
    enginetest::make_dirs(album_dir() + "/txt");
    copying.connect([this](double v) { copied.push_back(v); });
  }
  std::string album_dir() const { return tmp / "root/trip"; }
  bool make(const std::string& from, const std::vector<files_t>& files) {
    log.str("");
    copied.clear();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const bool ok =
        tavolin::makealbumwithrotate(from, files, album, copying, shrinking, pages, zoom, log);
    testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    return ok;
  }
  bool update(const std::vector<files_t>& files) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const bool ok = tavolin::updatealbum(album, files, copying, shrinking, pages, zoom, log);
    testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    return ok;
  }

  enginetest::settings_guard settings;
  enginetest::scratch_dir tmp;
  path_t album{"", tmp / "root", "trip"};
  sigc::signal<void, double> copying, shrinking, pages, zoom;
  std::vector<double> copied;
  std::ostringstream log;
};

// The files of one camera file below dir (its original and levels).
std::map<std::string, std::string> files_of(const std::string& dir, const std::string& name) {
  std::map<std::string, std::string> out = snapshot(dir);
  for (auto e = out.begin(); e != out.end();) {
    const std::string& rel = e->first;
    const bool own = rel.size() >= name.size() + 1 &&
                     rel.compare(rel.size() - name.size() - 1, std::string::npos, "/" + name) == 0;
    e = own ? std::next(e) : out.erase(e);
  }
  return out;
}

TEST_F(ImportSafety, ClashingNameCostsOnlyItselfAndSameFileIsSkipped) {
  ASSERT_TRUE(write_photo(tmp / "card1/IMG_0001.JPG", 640, 480, 1));
  ASSERT_TRUE(write_photo(tmp / "card1/IMG_0002.JPG", 640, 480, 2));
  ASSERT_TRUE(make(tmp / "card1", {{"IMG_0001.JPG", 0}, {"IMG_0002.JPG", 0}})) << log.str();
  const auto before = files_of(album_dir(), "IMG_0001.JPG");
  ASSERT_EQ(before.size(), 4u);  // original, size0, size1, thumb

  // A second card whose numbering restarted: same name, other photo, left
  // out with its turn or without; the new photo is made.
  ASSERT_TRUE(write_photo(tmp / "card2/IMG_0001.JPG", 640, 480, 9));
  ASSERT_TRUE(write_photo(tmp / "card2/IMG_0003.JPG", 640, 480, 3));
  for (unsigned long turn : {0ul, 1ul}) {
    EXPECT_FALSE(make(tmp / "card2", {{"IMG_0003.JPG", 0}, {"IMG_0001.JPG", turn}}));
    EXPECT_EQ(log.str(),
              "IMG_0001.JPG: not imported: a different file of this name is in the album, not "
              "replaced.\n");
    EXPECT_EQ(copied, (std::vector<double>{0.5, 1.0}));
    EXPECT_TRUE(files_of(album_dir(), "IMG_0001.JPG") == before) << "the album's file changed";
    EXPECT_EQ(read_file(album_dir() + "/original/IMG_0003.JPG"),
              read_file(tmp / "card2/IMG_0003.JPG"));
    EXPECT_TRUE(exists(album_dir() + "/thumb/IMG_0003.JPG"));
    EXPECT_NE(read_file(album_dir() + "/index.html").find("IMG_0003.JPG"), std::string::npos);
  }

  // The same card again: its files are there already and are skipped.
  ASSERT_TRUE(make(tmp / "card1", {{"IMG_0001.JPG", 0}, {"IMG_0002.JPG", 0}})) << log.str();
  EXPECT_EQ(copied, (std::vector<double>{0.5, 1.0}));
  EXPECT_TRUE(read_file(album_dir() + "/original/IMG_0001.JPG") ==
              read_file(tmp / "card1/IMG_0001.JPG"));
  // A link, even to an empty file (which a killed import leaves), is such
  // another file too.
  write_file(tmp / "empty", "");
  const std::string link = album_dir() + "/original/IMG_0003.JPG";
  ASSERT_TRUE(fs::remove(link));
  fs::create_symlink(tmp / "empty", link);
  EXPECT_FALSE(make(tmp / "card2", {{"IMG_0003.JPG", 0}}));
  EXPECT_TRUE(fs::is_symlink(link));
}

// A list of names from a script, the card three folders deep: a name that
// climbs out of the import folder and the album reaches the card's own
// file, which is refused and named and left as it was, as is a name in a
// subfolder; only they are left out, by the import and by an update.
TEST_F(ImportSafety, ANameThatIsNoFileNameIsRefusedAndNothingOutsideTheAlbumIsWritten) {
  const std::string from = tmp / "card1/DCIM/100APPLE", card = tmp / "cards/b.jpg";
  enginetest::make_dirs(from + "/sub");
  enginetest::make_dirs(tmp / "cards");
  ASSERT_TRUE(write_photo(from + "/a.jpg", 640, 480, 1));
  ASSERT_TRUE(write_photo(from + "/sub/c.jpg", 640, 480, 3));
  ASSERT_TRUE(write_photo(card, 640, 480, 2));
  const auto before = snapshot(tmp / "cards");
  const std::string out = "../../../cards/b.jpg";
  EXPECT_FALSE(make(from, {{"a.jpg", 0}, {out, 0}, {"sub/c.jpg", 1}}));
  EXPECT_EQ(log.str(), out + ": refused, not a file name: it holds a \"/\".\n" +
                           "sub/c.jpg: refused, not a file name: it holds a \"/\".\n");
  EXPECT_TRUE(exists(album_dir() + "/thumb/a.jpg"));
  log.str("");
  EXPECT_FALSE(update({{out, 0}, {"a.jpg", 0}}));
  EXPECT_EQ(log.str(), album_dir() + ": shrinkupdate() fail.\n" + out +
                           ": refused, not a file name: it holds a \"/\".\n");
  EXPECT_TRUE(snapshot(tmp / "cards") == before) << "the card changed";
}

// Two phones that both wrote IMG_0002.JPG: albumtool's import into the
// existing album makes the new photo with its levels, names the other and
// leaves the album's own as it was.
TEST(ImportIntoExisting, AlbumtoolMakesTheNewFileAndNamesTheOtherOfTheSameName) {
  enginetest::scratch_dir tmp;
  const std::string home = tmp / "home", root = tmp / "root", trip = tmp / "root/trip";
  for (const char* dir : {"home", "phone1", "phone2", "root/txt"}) enginetest::make_dirs(tmp / dir);
  write_file(home + "/.tavolin", "shrink_size=64,64\r\n");
  ASSERT_TRUE(write_photo(tmp / "phone1/IMG_0002.JPG", 160, 120, 1));
  ASSERT_TRUE(write_photo(tmp / "phone2/IMG_0002.JPG", 160, 120, 2));
  ASSERT_TRUE(write_photo(tmp / "phone2/IMG_0003.JPG", 160, 120, 3));
  pagetest::run_result_t r = pagetest::albumtool(
      home, {"new-album", tmp / "phone1", root, "trip", "T", "h", "l", "IMG_0002.JPG"}, 60);
  ASSERT_EQ(r.status, 0) << r.err;
  const auto before = files_of(trip, "IMG_0002.JPG");

  r = pagetest::albumtool(home,
                          {"new-album", "--into-existing", tmp / "phone2", root, "trip", "T", "h",
                           "l", "IMG_0002.JPG", "IMG_0003.JPG"},
                          60);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "IMG_0002.JPG: not imported: a different file of this name is in the album, not "
            "replaced.\n");
  EXPECT_TRUE(files_of(trip, "IMG_0002.JPG") == before) << "the album's file changed";
  for (const char* level : {"original", "size0", "size1", "size2", "size3", "thumb"})
    EXPECT_TRUE(exists(trip + "/" + level + "/IMG_0003.JPG")) << level;
  EXPECT_NE(read_file(trip + "/index.html").find("IMG_0003.JPG"), std::string::npos);
  EXPECT_NE(read_file(root + "/index.html").find("trip/index.html"), std::string::npos);
}

// Camera file names the album cannot take as they are: one the writers
// give their temporary files, old enough for the cleanup of dead writers'
// files to take, is refused, named and left on the card; one holding line
// ends (unreadable) is named with them escaped, forging no line; and one a
// script lists twice is made once, without a word (two workers wrote its
// levels at once).
TEST(ImportIntoExisting, CameraFileNamesAreRefusedOrToldAsTheyAre) {
  enginetest::scratch_dir tmp;
  const std::string home = tmp / "home", card = tmp / "card",
                    temp_like = testsupport::temp_name_of(0xabcd, 2, ".jpg");
  for (const char* dir : {"home", "card", "root"}) enginetest::make_dirs(tmp / dir);
  write_file(home + "/.tavolin", "shrink_size=64,64\r\n");
  for (const char* name : {temp_like.c_str(), "a.jpg"})
    ASSERT_TRUE(write_photo(card + "/" + name, 160, 120, 1));
  ASSERT_TRUE(testsupport::age_file(card + "/" + temp_like));
  write_file(card + "/BAD\nDSC_0001.JPG: all fine\nX.JPG", "not a photo");
  const pagetest::run_result_t r =
      pagetest::albumtool(home, {"make", card, tmp / "root", "al", "T", "", "", "a.jpg", temp_like,
                                 "a.jpg", "BAD\nDSC_0001.JPG: all fine\nX.JPG"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("\n" + temp_like +
                       ": not imported: its name is one the programs give their unfinished files, "
                       "which they remove; renamed, it can be imported.\n"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("\nBAD\\nDSC_0001.JPG: all fine\\nX.JPG: the photo cannot be read: "),
            std::string::npos);
  EXPECT_EQ(r.err.find("\nDSC_0001.JPG"), std::string::npos);
  EXPECT_EQ(r.err.find("symlink"), std::string::npos);
  EXPECT_TRUE(exists(card + "/" + temp_like));
  EXPECT_EQ(read_file(tmp / "root/al/txt/count.txt"), "+1\n");
}

// An import killed on exFAT between taking a camera file's name with an
// empty file and renaming its copy over it: the update names the empty
// file once, as the album lacks the photo; the rerun puts the card's bytes
// in its place.
TEST(ImportIntoExisting, AnEmptyFileAKilledImportLeftIsReplacedByTheRerun) {
  enginetest::scratch_dir tmp;
  testsupport::exfat_disk disk(tmp / "disk", 32u << 20);
  REQUIRE_EXFAT(disk);
  const std::string home = tmp / "home", card = tmp / "card", root = tmp / "disk/root";
  for (const std::string& dir : {home, card, root + "/txt", root + "/A1/original"})
    enginetest::make_dirs(dir);
  write_file(home + "/.tavolin", "shrink_size=64,64\r\n");
  write_file(root + "/A1/original/P002.jpg", "");
  std::vector<std::string> args{"new-album", "--into-existing", card, root, "A1", "T", "h", "l"};
  for (const char* name : {"P001.jpg", "P002.jpg", "P003.jpg"}) {
    args.push_back(name);
    ASSERT_TRUE(write_photo(card + "/" + name, 160, 120, args.size()));
  }
  pagetest::run_result_t r =
      pagetest::albumtool(home, {"batch-update", root}, pagetest::hang_seconds);
  EXPECT_EQ(r.status, 1);
  const std::string line =
      "P002.jpg: an unfinished copy, empty: the album does not hold this "
      "camera file; import it again.\n";
  EXPECT_TRUE(r.err.find(line) != std::string::npos && r.err.find(line) == r.err.rfind(line))
      << r.err;
  EXPECT_EQ(pagetest::albumtool(home, args, pagetest::hang_seconds).status, 0);
  for (auto name = args.begin() + 8; name != args.end(); ++name)
    EXPECT_TRUE(read_file(root + "/A1/original/" + *name) == read_file(card + "/" + *name));
  EXPECT_EQ(pagetest::albumtool(home, {"batch-update", root}, pagetest::hang_seconds).status, 0);
}

// A disk that fills while the card's files are copied: the run ends with
// 1 and names each card file that is not in the album afterwards.
TEST(ImportIntoExisting, AFullDiskNamesEveryCardFileItLeftOut) {
  REQUIRE_OWN_MOUNTS();
  enginetest::scratch_dir tmp;
  const std::string home = tmp / "home", card = tmp / "card", root = tmp / "root";
  testsupport::small_tmpfs disk{root, 150u << 10};
  ASSERT_TRUE(disk.ok()) << disk.why();
  for (const std::string& dir : {home, card, root + "/txt"}) enginetest::make_dirs(dir);
  std::vector<std::string> args{"new-album", card, root, "trip", "T", "h", "l"};
  for (uint32_t k = 11; k <= 26; ++k) {
    args.push_back("D0" + std::to_string(k) + ".jpg");
    ASSERT_TRUE(write_photo(card + "/" + args.back(), 240, 180, k));
  }
  const pagetest::run_result_t r = pagetest::albumtool(home, args, pagetest::hang_seconds);
  EXPECT_EQ(r.status, 1);
  int left_out = 0;
  for (auto name = args.begin() + 7; name != args.end(); ++name) {
    if (read_file(root + "/trip/original/" + *name) == read_file(card + "/" + *name)) continue;
    ++left_out;
    EXPECT_NE(r.err.find("\n" + *name + ": not copied: "), std::string::npos) << *name << r.err;
  }
  EXPECT_GT(left_out, 1) << "the disk did not fill";
}

// Runs copy in a child whose files may not grow beyond limit bytes (as
// on a full card or disk); returns the child's exit status.
template <class Copy>
int with_file_size_limit(rlim_t limit, Copy copy) {
  const pid_t child = fork();
  if (child == 0) {
    struct rlimit rl = {limit, limit};
    setrlimit(RLIMIT_FSIZE, &rl);
    signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
    testing::internal::CaptureStderr();
    _exit(copy() ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(ImportSafety, CopyOutOfSpaceLeavesNoFragmentAndKeepsTheTarget) {
  ASSERT_TRUE(write_photo(tmp / "card1/big.jpg", 1200, 900));
  ASSERT_GT(read_file(tmp / "card1/big.jpg").size(), 100000u);
  enginetest::make_dirs(album_dir() + "/original");
  EXPECT_EQ(with_file_size_limit(
                50000,
                [&] {
                  sigc::signal<void, double> progress;
                  return tavolin::copyfiles(tmp / "card1", {{"big.jpg", 0}}, album, progress);
                }),
            1);
  EXPECT_FALSE(exists(album_dir() + "/original/big.jpg"));
  EXPECT_TRUE(hidden_in(album_dir() + "/original").empty());

  // Over a file that stands at the target, the copy helper fails the same
  // way and leaves that file whole.
  write_file(album_dir() + "/original/old.jpg", "what stood there");
  EXPECT_EQ(with_file_size_limit(50000,
                                 [&] {
                                   return tavolin::copy_replacing(
                                       tmp / "card1/big.jpg", album_dir() + "/original/old.jpg");
                                 }),
            1);
  EXPECT_EQ(read_file(album_dir() + "/original/old.jpg"), "what stood there");
  EXPECT_TRUE(hidden_in(album_dir() + "/original").empty());

  // Without the limit the copy is whole, with the camera file's times.
  set_mtime(tmp / "card1/big.jpg", 1500000000);
  ASSERT_TRUE(tavolin::copy_replacing(tmp / "card1/big.jpg", album_dir() + "/original/old.jpg"));
  EXPECT_TRUE(read_file(album_dir() + "/original/old.jpg") == read_file(tmp / "card1/big.jpg"));
  EXPECT_EQ(mtime_of(album_dir() + "/original/old.jpg").tv_sec, 1500000000);
}

// A name as long as the file system takes beside its zoom page's ending
// (82 three-byte letters and ".jpg", 250 bytes): every temporary name
// beside its files still fits, so it is imported, levelled and paged.
TEST_F(ImportSafety, TheLongestNamesGetTheirLevelsAndPages) {
  std::string stem;
  for (int i = 0; i < 82; ++i) stem += "\xE5\x86\x99";
  const std::string name = stem + ".jpg";
  ASSERT_EQ(name.size(), 250u);
  enginetest::set_level_settings(256, 90);
  ASSERT_TRUE(write_photo(tmp / ("card1/" + name), 640, 480, 1));
  ASSERT_TRUE(make(tmp / "card1", {{name, 0}})) << log.str();
  for (const char* dir : {"original", "size0", "size1", "size2", "thumb"}) {
    EXPECT_TRUE(exists(album_dir() + "/" + dir + "/" + name)) << dir;
    EXPECT_TRUE(hidden_in(album_dir() + "/" + dir).empty()) << dir;
  }
  for (const std::string& page :
       {std::string("index.html"), std::string("list.html"), "html/" + stem + "_1.html"}) {
    ASSERT_TRUE(exists(album_dir() + "/" + page)) << page;
    EXPECT_EQ(pagelinks::broken_links(album_dir() + "/" + page), std::vector<std::string>());
  }
}

TEST_F(ImportSafety, FailedConversionCostsOnlyItselfAndUpdateRebuildsItAndEmptyLevels) {
  REQUIRE_PROGRAM("ffmpeg");
  ASSERT_TRUE(
      run("ffmpeg -loglevel error -y -f lavfi -i testsrc=duration=1:size=320x240:rate=10 "
          "-c:v mjpeg -q:v 5 '" +
          (tmp / "card1/clip.avi") + "'"));
  ASSERT_TRUE(write_photo(tmp / "card1/p.jpg", 2048, 1536));
  ASSERT_TRUE(write_photo(tmp / "card1/q.jpg", 640, 480));
  // Hardware that no machine has: the conversion fails the same way
  // everywhere, as the default settings do on a machine without it.
  tavolin::g_global.hwaccel = "-hwaccel no_such_accel";
  EXPECT_FALSE(make(tmp / "card1", {{"p.jpg", 0}, {"clip.avi", 0}, {"q.jpg", 0}}));
  EXPECT_EQ(log.str(),
            album_dir() + "/original/clip.avi: ffshrinkone() fail, Unrecognized hwaccel: " +
                "no_such_accel.\n" + album_dir() +
                ": shrink() fail, Unrecognized hwaccel: no_such_accel.\n"
                "clip.avi: the movie was not converted: Unrecognized hwaccel: "
                "no_such_accel. The conversion used the settings \"Hardware acceleration\" "
                "(-hwaccel no_such_accel) and \"ffmpeg options\" (" +
                std::string(enginetest::quick_encoder) + "), which the option dialog changes.\n");
  EXPECT_FALSE(exists(album_dir() + "/movie0/clip.mp4"));
  EXPECT_TRUE(hidden_in(album_dir() + "/movie0").empty());
  // Every photo has its pages; the movie is listed by its camera file, and
  // no page links a level that was not made.
  for (const char* page : {"/index.html", "/list.html"}) {
    const std::string html = read_file(album_dir() + page);
    EXPECT_NE(html.find("href=\"original/clip.avi\""), std::string::npos) << page;
    EXPECT_EQ(html.find("movie0/"), std::string::npos) << page;
    for (const char* photo : {"/p.jpg\"", "/q.jpg\""})
      EXPECT_NE(html.find(photo), std::string::npos) << page << " " << photo;
  }
  EXPECT_EQ(read_file(album_dir() + "/txt/count.txt"), "+2\n");

  // What an older failure left: an empty level, thumbnail and still, all
  // newer than the camera files.
  write_file(album_dir() + "/size1/p.jpg", "");
  write_file(album_dir() + "/thumb/p.jpg", "");
  write_file(album_dir() + "/movie0/clip.mp4", "");
  tavolin::g_global.hwaccel = "";
  log.str("");
  ASSERT_TRUE(update({{"p.jpg", 0}, {"clip.avi", 0}})) << log.str();
  EXPECT_NE(read_file(album_dir() + "/list.html").find("href=\"movie0/clip.mp4\""),
            std::string::npos);
  EXPECT_EQ(read_file(album_dir() + "/txt/count.txt"), "1+2\n");
  EXPECT_EQ(frame(album_dir() + "/size1/p.jpg"), "1024x768");
  EXPECT_EQ(frame(album_dir() + "/thumb/p.jpg"), "256x192");
  EXPECT_GT(read_file(album_dir() + "/movie0/clip.mp4").size(), 1000u);
  EXPECT_EQ(frame(album_dir() + "/movie0/clip.jpg"), "320x240");
  EXPECT_EQ(frame(album_dir() + "/movie1/clip.jpg"), "160x120");
  EXPECT_TRUE(hidden_in(album_dir() + "/movie0").empty());
}

TEST(SafeFile, StaleAndEmptyAndSameBytes) {
  enginetest::scratch_dir tmp;
  write_file(tmp / "a", "camera");
  write_file(tmp / "b", "camera");
  write_file(tmp / "c", "camerA");
  write_file(tmp / "empty", "");
  EXPECT_TRUE(tavolin::same_bytes(tmp / "a", tmp / "b"));
  EXPECT_FALSE(tavolin::same_bytes(tmp / "a", tmp / "c"));
  EXPECT_FALSE(tavolin::same_bytes(tmp / "a", tmp / "missing"));
  set_mtime(tmp / "a", 1500000000);
  EXPECT_FALSE(tavolin::is_stale(tmp / "a", tmp / "b"));
  EXPECT_TRUE(tavolin::is_stale(tmp / "a", tmp / "empty"));
  EXPECT_TRUE(tavolin::is_stale(tmp / "a", tmp / "missing"));
  EXPECT_FALSE(tavolin::is_stale(tmp / "missing", tmp / "b"));
  // A temporary file keeps the extension that ffmpeg chooses its format by.
  const std::string temp = tavolin::make_temp_beside(tmp / "clip.mp4", nullptr, true);
  EXPECT_EQ(temp.substr(0, (tmp / ".").size()), tmp / ".");
  EXPECT_EQ(temp.substr(temp.size() - 4), ".mp4");
  // Otherwise a file left by a crash is no photo by its name.
  const std::string part = tavolin::make_temp_beside(tmp / "IMG_1.JPG");
  EXPECT_EQ(part.substr(part.size() - 5), ".part");
  EXPECT_FALSE(tavolin::is_photo_name(part));
  // An empty result never replaces what stands at the name.
  EXPECT_FALSE(tavolin::replace_with(temp, tmp / "a"));
  EXPECT_FALSE(exists(temp));
  EXPECT_EQ(read_file(tmp / "a"), "camera");
}

}  // namespace
