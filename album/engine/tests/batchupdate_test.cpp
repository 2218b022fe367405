// The batch update of a collection as one run: the albums first, then the
// best albums, books and collection pages gathered from them; a failure
// anywhere answers false and is named; what a killed save left at the
// collection itself goes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "album/engine/batchupdate.h"
#include "album/engine/bookindex.h"
#include "album/engine/collectionedit.h"
#include "album/engine/entryname.h"
#include "album/engine/exif.h"
#include "album/engine/makealbum.h"
#include "album/engine/tests/enginetest.h"
#include "album/engine/tests/page_fixture.h"
#include "album/engine/tests/photo_gen.h"
#include "utility/futil.h"
#include "utility/testsupport/gtest.h"

namespace {

using namespace tavolin;
using enginetest::exists;
using enginetest::make_dirs;
using enginetest::read_file;
using enginetest::write_file;

class BatchUpdate : public ::testing::Test {
 protected:
  void SetUp() override {
    tavolin::initexif(nullptr, nullptr);
    enginetest::set_level_settings(128, 80);
    make_dirs(card);
    for (int i = 1; i <= 3; ++i)
      ASSERT_TRUE(phototest::write_photo(card + "/p" + std::to_string(i) + ".jpg", 320, 240, i));
  }

  // An album of the card's photos p1 .. pn below parent, all of them good.
  void make_album(const std::string& parent, const std::string& name, int n) {
    const path_t album("", parent, name);
    make_dirs(parent);
    std::ostringstream made;
    ASSERT_TRUE(make_album_dir(album, "T", "", "", false, made)) << made.str();
    std::vector<files_t> files;
    std::string good;
    for (int i = 1; i <= n; ++i) {
      files.emplace_back("p" + std::to_string(i) + ".jpg", 0);
      good += files.back().name + "\r\n";
    }
    ASSERT_TRUE(makealbumwithrotate(card, files, album, s[0], s[1], s[2], s[3], made))
        << made.str();
    write_file(parent + "/" + name + "/txt/good.txt", good);
  }

  // A book, best album or collection with its texts.
  void texts_dir(const std::string& name) {
    std::ostringstream made;
    ASSERT_TRUE(make_album_dir(path_t("", root, name), name, "", "", false, made)) << made.str();
  }

  bool update(const std::vector<std::string>& names) {
    seen.clear();
    log.str("");
    return batchupdate(root, names, progress, log,
                       [this](const std::string& d) { seen.push_back(d.substr(root.size())); });
  }

  enginetest::settings_guard settings;
  enginetest::scratch_dir dir;
  const std::string root = dir / "root";
  const std::string card = dir / "card";
  sigc::signal<void, double> s[6];
  const progress_signals_t progress{&s[0], &s[1], &s[2], &s[3], &s[4], &s[5]};
  std::ostringstream log;
  std::vector<std::string> seen;
};

// root/2024 and root/nested/2023 (albums), root/_PrintBook, root/_Best:
// one run over the root's entries updates both albums before it writes
// any page gathered from them, each collection's page after its contents
// and the root's own last. What the system and other programs keep beside
// the albums is never visited.
TEST_F(BatchUpdate, UpdatesEveryAlbumBeforeTheBooksAndPagesDepthFirst) {
  make_album(root, "2024", 1);
  make_album(root + "/nested", "2023", 1);
  texts_dir("nested");
  texts_dir("_PrintBook");
  make_dirs(root + "/_Best");
  make_dirs(root + "/txt");
  const std::vector<std::string> foreign{"lost+found", ".Trash-0",     ".Trash-0/files",
                                         ".git",       ".git/objects", "nested/.cache"};
  for (const std::string& other : foreign) make_dirs(root + "/" + other);
  for (const char* page : {"2024/index.html", "2024/list.html", "nested/2023/index.html",
                           "nested/index.html", "_PrintBook/index.html", "_Best/index.html"})
    unlink((root + "/" + page).c_str());
  unlink((root + "/2024/thumb/p1.jpg").c_str());
  double last_shrink = -1;
  s[1].connect([&](double v) { last_shrink = v; });

  // The entries the hub on the root hands over.
  std::vector<std::string> entries;
  ASSERT_TRUE(update_entries(entries, root, log));
  EXPECT_EQ(entries, (std::vector<std::string>{"2024", "_Best", "_PrintBook", "nested"}));
  EXPECT_TRUE(update(entries));
  EXPECT_EQ(log.str(), "");
  EXPECT_EQ(seen, (std::vector<std::string>{"/2024", "/nested/2023", "/_Best", "/_PrintBook",
                                            "/nested", ""}));
  for (const char* page :
       {"2024/index.html", "2024/list.html", "2024/thumb/p1.jpg", "nested/2023/index.html",
        "nested/index.html", "_PrintBook/index.html", "_Best/index.html", "index.html"})
    EXPECT_TRUE(exists(root + "/" + page)) << page;
  for (const std::string& other : foreign)
    EXPECT_FALSE(exists(root + "/" + other + "/index.html")) << other;
  EXPECT_EQ(last_shrink, 1.0);

  // No entry: nothing at all.
  EXPECT_TRUE(update({}));
  EXPECT_TRUE(seen.empty());

  // An entry is a name: a path climbing out of the root is refused and
  // named, and nothing is written where it leads.
  make_album(dir / "outside", "trip", 1);
  unlink((dir / "outside/trip/index.html").c_str());
  EXPECT_FALSE(update({"2024/../../outside/trip"}));
  EXPECT_NE(log.str().find("2024/../../outside/trip: refused"), std::string::npos) << log.str();
  EXPECT_FALSE(exists(dir / "outside/trip/index.html"));
}

// A folder of the user's own in a new root (neither has texts, the
// folder a "txt" of its own) keeps its pages and "_" folders, nested ones
// too, and a "_" folder the programs did not make (texts or not) is no
// book; its album is updated; nothing is said of either, through the
// hub's call and through albumtool. Once the root is a collection, the
// album there is still updated and added to, and the folder gets no page
// and no new album.
TEST_F(BatchUpdate, AFolderOfTheUsersOwnKeepsItsPages) {
  const std::string site = root + "/mysite";
  const std::vector<std::string> own{"mysite/index.html", "mysite/deep/index.html",
                                     "mysite/_Best/index.html", "_site/index.html",
                                     "_Holiday/txt/head.txt"};
  for (const std::string& file : own) {
    make_dirs(libutils::dirname(root + "/" + file));
    write_file(root + "/" + file, file);
  }
  make_dirs(site + "/txt");
  make_album(site, "gallery", 1);
  std::vector<std::string> entries;
  ASSERT_TRUE(update_entries(entries, root, log));
  EXPECT_TRUE(update(entries)) << log.str();
  EXPECT_EQ(seen, (std::vector<std::string>{"/mysite/gallery", ""}));
  const std::string home = dir / "home";
  make_dirs(home);
  const pagetest::run_result_t r = pagetest::albumtool(home, {"batch-update", root}, 120);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err.find("fail"), std::string::npos) << r.err;
  for (const std::string& file : own) EXPECT_EQ(read_file(root + "/" + file), file);
  EXPECT_FALSE(exists(site + "/deep/txt"));

  std::ostringstream made;
  ASSERT_TRUE(make_album_dir(path_t("", root, ""), "Root", "", "", false, made)) << made.str();
  unlink((site + "/gallery/thumb/p1.jpg").c_str());
  EXPECT_TRUE(update(entries)) << log.str();
  EXPECT_TRUE(makealbumwithrotate(card, {files_t("p2.jpg", 0)}, path_t("", site, "gallery"), s[0],
                                  s[1], s[2], s[3], made))
      << made.str();
  for (const char* photo : {"p1.jpg", "p2.jpg"})
    EXPECT_TRUE(exists(site + "/gallery/thumb/" + photo));
  EXPECT_NE(not_a_new_album(site, "new"), nullptr);
  for (const std::string& file : own) EXPECT_EQ(read_file(root + "/" + file), file);
  EXPECT_FALSE(exists(root + "/_BestBook"));
}

// An archive disk mounted in the root with a collection and its album,
// and an album that is a disk of its own: updated as what they hold
// (removing and renaming them stays refused, see RemoveEntry).
TEST_F(BatchUpdate, AlbumsOnAnotherDiskMountedBelowTheRootAreUpdated) {
  REQUIRE_OWN_MOUNTS();
  constexpr std::size_t disk_bytes = 4 << 20;
  testsupport::small_tmpfs archive{root + "/Archiv", disk_bytes};
  testsupport::small_tmpfs wedding{root + "/Hochzeit", disk_bytes};
  ASSERT_TRUE(archive.ok() && wedding.ok()) << archive.why();
  make_album(root + "/Archiv", "trip", 1);
  make_album(root, "Hochzeit", 1);
  texts_dir("Archiv");
  for (const char* thumb : {"Archiv/trip/thumb/p1.jpg", "Hochzeit/thumb/p1.jpg"})
    unlink((root + "/" + thumb).c_str());
  EXPECT_TRUE(update({"Archiv", "Hochzeit"})) << log.str();
  EXPECT_EQ(seen, (std::vector<std::string>{"/Archiv/trip", "/Hochzeit", "/Archiv", ""}));
  for (const char* thumb : {"Archiv/trip/thumb/p1.jpg", "Hochzeit/thumb/p1.jpg"})
    EXPECT_TRUE(exists(root + "/" + thumb)) << thumb;
}

// The root's page, written before the run as the hub does, counts a
// photo less than the album has afterwards: the run writes it again last.
TEST_F(BatchUpdate, TheRootPageCountsWhatTheRunLeft) {
  make_album(root, "trip", 1);
  std::filesystem::copy_file(card + "/p2.jpg", root + "/trip/original/p2.jpg");
  ASSERT_TRUE(makehtmlbook(path_t("", root, ""), log)) << log.str();
  EXPECT_TRUE(update({"trip"})) << log.str();
  EXPECT_EQ(read_file(root + "/trip/txt/count.txt"), "+2\n");
  EXPECT_NE(read_file(root + "/index.html").find("<td>trip<td>+2<td>"), std::string::npos);
}

// What a kill or a full disk leaves: an album without its thumbnails. The
// best album and the books sort before it and still list each of its
// photos after one update.
TEST_F(BatchUpdate, OneUpdateAfterLostThumbnailsListsEveryPhotoInTheBestAlbumAndBooks) {
  make_album(root, "trip", 3);
  texts_dir("_GoodBook");
  make_dirs(root + "/_Best");
  for (int i = 1; i <= 3; ++i)
    unlink((root + "/trip/thumb/p" + std::to_string(i) + ".jpg").c_str());

  EXPECT_TRUE(update({"_Best", "_GoodBook", "trip"})) << log.str();
  for (const char* book : {"_Best", "_GoodBook"}) {
    const std::string index = read_file(root + "/" + book + "/index.html");
    for (int i = 1; i <= 3; ++i)
      EXPECT_NE(index.find("<li>../trip/p" + std::to_string(i) + ".jpg"), std::string::npos)
          << book << " p" << i;
    EXPECT_EQ(read_file(root + "/" + book + "/txt/count.txt"), "+3\n") << book;
  }
}

// An album whose page cannot be written, a best album and a book whose
// files cannot be, and a collection that cannot be listed: the run goes
// on past each, answers false and names each with why.
TEST_F(BatchUpdate, AFailureAnywhereAnswersFalseAndIsNamed) {
  make_album(root, "bad", 1);
  make_album(root, "good", 1);
  texts_dir("_PrintBook");
  texts_dir("_Best");
  // A directory where a page or list is written cannot be replaced.
  for (const char* in_the_way : {"bad/index.html", "_Best/index.html", "_PrintBook/txt/list.txt"}) {
    unlink((root + "/" + in_the_way).c_str());
    make_dirs(root + "/" + in_the_way);
  }
  unlink((root + "/good/index.html").c_str());

  EXPECT_FALSE(update({"_Best", "_PrintBook", "bad", "good", "gone"}));
  const std::string text = log.str();
  for (const std::string& line :
       {root + "/bad/index.html: open error, Is a directory\n",
        root + "/bad: updatealbum() fail.\n", root + "/_Best: makebesthtml() fail.\n",
        root + "/_PrintBook: makebestbookhtml() fail.\n",
        root + "/gone: No such file or directory\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << text;
  EXPECT_EQ(text.find("/good:"), std::string::npos) << text;
  EXPECT_TRUE(exists(root + "/good/index.html"));

  // Each alone fails too.
  for (const char* name : {"_Best", "_PrintBook", "bad", "gone"})
    EXPECT_FALSE(update({name})) << name;
  EXPECT_TRUE(update({"good"})) << log.str();
  // An album is no collection: its directories get no page.
  EXPECT_FALSE(batchupdate(root + "/good", {"original"}, progress, log, nullptr));
  EXPECT_FALSE(exists(root + "/good/original/index.html"));
}

// A temporary file of a save killed at the collection or its "txt" goes
// with the next update; one of a running save stays.
TEST_F(BatchUpdate, RemovesWhatAKilledSaveLeftAtTheCollection) {
  make_dirs(root + "/txt");
  const std::string left = root + "/" + enginetest::dead_temp_name(".html");
  const std::string left_txt = root + "/txt/" + enginetest::dead_temp_name(".part");
  const std::string running = libutils::make_temp_beside(root + "/index.html");
  ASSERT_FALSE(running.empty());
  write_file(left, "<HTML>half a pa");
  write_file(left_txt, "half a comm");
  for (const std::string& file : {left, left_txt, running})
    ASSERT_TRUE(testsupport::age_file(file));

  EXPECT_TRUE(update({}));
  EXPECT_FALSE(exists(left));
  EXPECT_FALSE(exists(left_txt));
  EXPECT_TRUE(exists(running));
}

// A photo the user copied into an album by hand, under a hidden name of
// hex digits such as the writers once gave their temporary files, left
// alone for long and of a process that has ended: the update takes it for
// a photo, never for what a killed save left.
TEST_F(BatchUpdate, APhotoPutInByHandUnderATemporaryLikeNameStays) {
  make_album(root, "trip", 1);
  char name[64];
  std::snprintf(name, sizeof name, ".%08lx-00000007.jpg",
                static_cast<unsigned long>(enginetest::ended_process()));
  const std::string by_hand = root + "/trip/original/" + name;
  write_file(by_hand, read_file(card + "/p2.jpg"));
  ASSERT_TRUE(testsupport::age_file(by_hand));
  EXPECT_TRUE(update({"trip"})) << log.str();
  EXPECT_TRUE(read_file(by_hand) == read_file(card + "/p2.jpg"));
  EXPECT_TRUE(exists(root + "/trip/thumb/" + name));
}

// On a read-only file system nothing can be written: albumtool names what
// failed and ends with 1.
TEST_F(BatchUpdate, AlbumtoolOfAReadOnlyRootExitsWithOne) {
  REQUIRE_OWN_MOUNTS();
  testsupport::small_tmpfs fs{root, 1024 * 1024};
  ASSERT_TRUE(fs.ok()) << fs.why();
  make_album(root, "trip", 1);
  make_dirs(root + "/_Best");
  ASSERT_TRUE(fs.make_read_only());
  const std::string home = dir / "home";
  make_dirs(home);
  write_file(home + "/.tavolin", "shrink_size=128,128\r\n");
  const pagetest::run_result_t r =
      pagetest::albumtool(home, {"batch-update", root}, pagetest::hang_seconds);
  EXPECT_EQ(r.status, 1);
  for (const std::string& line :
       {root + "/trip: updatealbum() fail.\n", root + "/_Best: makebesthtml() fail.\n"})
    EXPECT_NE(r.err.find(line), std::string::npos) << line << r.err;
}

}  // namespace
