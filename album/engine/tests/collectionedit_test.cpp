// The collection editor's work without a window: the new-album checks, the
// album directory, renaming and removing entries.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "album/engine/collectionedit.h"
#include "album/engine/entryname.h"
#include "album/engine/scan.h"
#include "album/engine/shrink.h"
#include "album/engine/tests/enginetest.h"
#include "utility/catalog/tavolin_messages.h"
#include "utility/testsupport/gtest.h"

namespace {

using namespace tavolin;
using enginetest::exists;
using enginetest::make_dirs;
using enginetest::read_file;
using enginetest::write_file;

TEST(NewAlbumChecks, EachCheckFailsInTurnWithItsMessage) {
  enginetest::scratch_dir dir;
  make_dirs(dir / "coll/old/original");
  make_dirs(dir / "coll/mysite");
  const std::vector<files_t> one{files_t("a.jpg", 0)};
  const path_t fresh("", dir / "coll", "new");
  const path_t old("", dir / "coll", "old");
  const path_t mysite("", dir / "coll", "mysite");

  // A later check never hides an earlier one.
  EXPECT_EQ(check_newalbum({}, "", path_t("", dir / "coll", ""), "", INTO_NEW), NEWALBUM_NO_FILES);
  EXPECT_EQ(check_newalbum(one, "", path_t("", dir / "coll", ""), "", INTO_NEW),
            NEWALBUM_NO_SOURCE);
  EXPECT_EQ(check_newalbum(one, "/src", path_t("", dir / "coll", ""), "", INTO_NEW),
            NEWALBUM_NO_NAME);
  for (const char* bad : {"../x", "txt", "_GoodBook"})
    EXPECT_EQ(check_newalbum(one, "/src", path_t("", dir / "coll", bad), "T", INTO_ALBUM),
              NEWALBUM_BAD_NAME)
        << bad;
  // Only an album is gone on into, even when the user agreed.
  EXPECT_EQ(check_newalbum(one, "/src", mysite, "T", INTO_ALBUM), NEWALBUM_BAD_NAME);
  EXPECT_STREQ(not_a_new_album(mysite), "refused, not an album: a folder of the user's own.");
  EXPECT_EQ(check_newalbum(one, "/src", mysite, "T", INTO_MADE), NEWALBUM_OK);
  EXPECT_EQ(check_newalbum(one, "/src", old, "", INTO_NEW), NEWALBUM_EXISTS);
  EXPECT_EQ(check_newalbum(one, "/src", old, "", INTO_ALBUM), NEWALBUM_NO_TITLE);
  EXPECT_EQ(check_newalbum(one, "/src", fresh, "", INTO_NEW), NEWALBUM_NO_TITLE);
  EXPECT_EQ(check_newalbum(one, "/src", fresh, "Trip", INTO_NEW), NEWALBUM_OK);
  EXPECT_EQ(check_newalbum(one, "/src", old, "Trip", INTO_ALBUM), NEWALBUM_OK);

  EXPECT_EQ(newalbum_message(NEWALBUM_NO_FILES), MSG_ERROR_NO_FILES);
  EXPECT_EQ(newalbum_message(NEWALBUM_NO_SOURCE), MSG_ERROR_NO_IMPORT_DIR);
  EXPECT_EQ(newalbum_message(NEWALBUM_NO_NAME), MSG_ERROR_NO_ALBUM_NAME);
  EXPECT_EQ(newalbum_message(NEWALBUM_BAD_NAME), MSG_ERROR_BAD_NAME);
  EXPECT_EQ(newalbum_message(NEWALBUM_EXISTS), MSG_ASK_ALBUM_EXISTS);
  EXPECT_EQ(newalbum_message(NEWALBUM_NO_TITLE), MSG_ERROR_NO_TITLE);
}

// The hub's checks are the import's own plan: every text the import would
// not copy is dropped. A card file whose name the album holds with other
// bytes, as a movie of a name another movie has, costs only itself: left
// out and named, the album's own file as it was, the rest copied.
TEST(NewAlbumImport, ReservedNamesAreDroppedAndDifferingFilesAreLeftOut) {
  const std::vector<files_t> files{files_t("a.jpg", 1),     files_t("HEAD.TXT", 0),
                                   files_t("last.txt", 0),  files_t("Secret.txt", 0),
                                   files_t("notes.txt", 0), files_t("count.txt", 0),
                                   files_t("Print.txt", 0), files_t("list.txt", 0)};
  const std::vector<files_t> kept = importable_files(files);
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0].name, "a.jpg");
  EXPECT_EQ(kept[0].rotation, 1u);
  EXPECT_EQ(kept[1].name, "notes.txt");

  enginetest::scratch_dir dir;
  make_dirs(dir / "card");
  make_dirs(dir / "coll/trip/original");
  write_file(dir / "card/same.jpg", "camera bytes");
  write_file(dir / "coll/trip/original/same.jpg", "camera bytes");
  write_file(dir / "card/other.jpg", "new card");
  write_file(dir / "coll/trip/original/other.jpg", "old card");
  write_file(dir / "card/long.jpg", "camera bytes and more");
  write_file(dir / "coll/trip/original/long.jpg", "camera bytes");
  write_file(dir / "card/fresh.jpg", "fresh");
  make_dirs(dir / "coll/trip/txt");
  write_file(dir / "card/notes.txt", "new notes");
  write_file(dir / "coll/trip/txt/notes.txt", "old notes");
  write_file(dir / "card/clip.mov", "a movie");
  write_file(dir / "card/clip.avi", "another movie");
  const std::vector<files_t> chosen{files_t("same.jpg", 0),  files_t("other.jpg", 0),
                                    files_t("long.jpg", 0),  files_t("fresh.jpg", 0),
                                    files_t("notes.txt", 0), files_t("clip.mov", 0),
                                    files_t("clip.avi", 0)};
  sigc::signal<void, double> progress;
  std::vector<double> emitted;
  progress.connect([&emitted](double v) { emitted.push_back(v); });
  std::ostringstream log;
  EXPECT_FALSE(copyfiles(dir / "card", chosen, path_t("", dir / "coll", "trip"), progress, log));
  const std::string differs =
      ": not imported: a different file of this name is in the album, "
      "not replaced.\n";
  EXPECT_EQ(log.str(), "other.jpg" + differs + "long.jpg" + differs + "notes.txt" + differs +
                           "clip.avi: not imported: its movie would have the same name as "
                           "clip.mov's.\n");
  const std::string album = dir / "coll/trip";
  EXPECT_EQ(read_file(album + "/original/other.jpg"), "old card");
  EXPECT_EQ(read_file(album + "/original/long.jpg"), "camera bytes");
  EXPECT_EQ(read_file(album + "/txt/notes.txt"), "old notes");
  EXPECT_EQ(read_file(album + "/original/fresh.jpg"), "fresh");
  EXPECT_EQ(read_file(album + "/original/clip.mov"), "a movie");
  EXPECT_FALSE(exists(album + "/original/clip.avi"));
  EXPECT_EQ(emitted.size(), chosen.size());
}

TEST(AlbumDirectory, IsMadeWithCommentsAndMarkerAndReusedWhenItExists) {
  enginetest::scratch_dir dir;
  const path_t album("", dir.path(), "trip");
  std::ostringstream log;
  ASSERT_TRUE(make_album_dir(album, "Trip", "first\nsecond", "end", true, log)) << log.str();
  struct stat st;
  ASSERT_EQ(stat((dir / "trip").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u);
  EXPECT_EQ(read_file(dir / "trip/txt/head.txt"), "Trip\r\nTrip\r\nfirst\r\nsecond\r\n");
  EXPECT_TRUE(get_private(album));
  EXPECT_EQ(read_file(dir / "trip/txt/secret.txt"), "");

  write_file(dir / "trip/keep.me", "x");
  ASSERT_TRUE(make_album_dir(album, "Trip 2", "", "", false, log));
  EXPECT_FALSE(get_private(album));
  EXPECT_TRUE(exists(dir / "trip/keep.me"));
  EXPECT_EQ(read_file(dir / "trip/txt/head.txt"), "Trip 2\r\nTrip 2\r\n");

  // Below a missing directory nothing can be written: false with the line.
  std::ostringstream fail;
  EXPECT_FALSE(make_album_dir(path_t("", dir / "none", "trip"), "T", "", "", true, fail));
  EXPECT_EQ(fail.str(), dir / "none/trip" + ": mkdir fail, No such file or directory\n");
  EXPECT_FALSE(exists(dir / "none"));
}

// The marker as the album editor, the best-album dialog and the hub set it:
// a FIFO under its name keeps the directory private without a wait for a
// reader, and is unlinked when the mark is taken off. A link to nothing
// there marks nothing, to every reader, and is no marker that can be
// written: named as a read-only one is, and unlinked as the FIFO.
TEST(PrivateMarker, AFifoOrALinkUnderItsNameIsNeverWaitedOnNorFollowed) {
  enginetest::scratch_dir dir;
  const path_t album("", dir.path(), "trip");
  make_dirs(dir / "trip/txt");
  const std::string marker = dir / "trip/txt/secret.txt";
  ASSERT_EQ(mkfifo(marker.c_str(), 0644), 0);
  testsupport::watchdog guard(20);
  EXPECT_TRUE(set_private(album, true, std::cerr));
  EXPECT_TRUE(get_private(album));
  EXPECT_TRUE(set_private(album, false, std::cerr));
  EXPECT_FALSE(exists(marker));

  ASSERT_EQ(symlink((dir / "nowhere").c_str(), marker.c_str()), 0);
  EXPECT_FALSE(is_private(dir / "trip"));
  std::ostringstream log;
  EXPECT_FALSE(set_private(album, true, log));
  EXPECT_EQ(log.str(), marker + ": write fail, a symbolic link to nothing\n");
  EXPECT_TRUE(set_private(album, false, log));
  EXPECT_FALSE(exists(marker));
}

TEST(RenameEntry, RunsNoShellAndRefusesUnsafeOrTakenNames) {
  enginetest::scratch_dir dir;
  const std::string coll = dir / "coll";
  make_dirs(coll + "/trip/txt");
  make_dirs(coll + "/taken");
  make_dirs(coll + "/2023/txt");
  write_file(coll + "/2023/txt/head.txt", "Year\r\nYear\r\n");
  make_dirs(coll + "/album/original");
  make_dirs(coll + "/album/txt");
  make_dirs(coll + "/mysite/txt");  // the user's own, texts or not
  make_dirs(dir / "outside/txt");
  write_file(dir / "outside/txt/head.txt", "Out\r\nOut\r\n");
  ASSERT_EQ(symlink((dir / "outside").c_str(), (coll + "/lnk").c_str()), 0);
  write_file(coll + "/file", "not a directory");
  std::ostringstream log;

  const std::string nasty = "a\"b $(touch pwned) `touch pwned2`";
  ASSERT_TRUE(rename_entry(coll, "trip", nasty, log)) << log.str();
  EXPECT_TRUE(exists(coll + "/" + nasty + "/txt"));
  EXPECT_FALSE(exists(coll + "/pwned"));
  EXPECT_FALSE(exists("pwned"));
  EXPECT_FALSE(exists("pwned2"));
  ASSERT_TRUE(rename_entry(coll, nasty, "trip", log));

  // Into an album, a folder of the user's own, through a link, a folder
  // an album keeps for itself, or a name that would split a page's line.
  for (const char* bad : {"", "/tmp/x", "..", "../x", "a/../b", "a//b", "2023/", ".", "taken",
                          "album/trip", "mysite/trip", "lnk/trip", "2023/../album/trip", "txt",
                          "Original", "size1", ".hidden", "2023/thumb", "two\nlines"}) {
    std::ostringstream refused;
    EXPECT_FALSE(rename_entry(coll, "trip", bad, refused)) << bad;
    EXPECT_NE(refused.str(), "") << bad;
    EXPECT_TRUE(exists(coll + "/trip/txt")) << bad;
  }
  EXPECT_TRUE(exists(coll + "/taken"));
  EXPECT_FALSE(exists(dir / "outside/trip"));
  EXPECT_FALSE(rename_entry(coll, "file", "file2", log));
  EXPECT_FALSE(rename_entry(coll, "../coll", "x", log));
  EXPECT_FALSE(rename_entry(coll, "missing", "x", log));
  EXPECT_FALSE(rename_entry(coll, "lnk", "x", log));
  EXPECT_FALSE(rename_entry(coll, "trip", "nowhere/trip", log));
  EXPECT_TRUE(exists(coll + "/trip"));

  // A collection becomes a book by a book's name; an album never takes a
  // "_" name, which would read it as one.
  std::ostringstream album_log;
  EXPECT_FALSE(rename_entry(coll, "album", "_Best", album_log));
  EXPECT_NE(album_log.str().find("names beginning with \"_\" are the books'"), std::string::npos)
      << album_log.str();
  ASSERT_TRUE(rename_entry(coll, "taken", "_PrintBook", log)) << log.str();
  ASSERT_TRUE(rename_entry(coll, "_PrintBook", "taken", log)) << log.str();
  // One that holds albums would take them off every page.
  make_dirs(coll + "/2023/inner/original");
  for (const char* book : {"_Trips", "_SaleBook"}) {
    std::ostringstream refused;
    EXPECT_FALSE(rename_entry(coll, "2023", book, refused)) << book;
    EXPECT_NE(refused.str(), "") << book;
  }
  EXPECT_TRUE(exists(coll + "/2023/inner/original"));

  // A move into an existing collection of the same hub.
  ASSERT_TRUE(rename_entry(coll, "trip", "2023/trip", log));
  EXPECT_TRUE(exists(coll + "/2023/trip/txt"));
  EXPECT_FALSE(exists(coll + "/trip"));
}

TEST(EntryNames, NewNamesArePlainNamesOfNoOwnFolderInAnyCase) {
  for (const char* good :
       {"trip", "2023-05 Paris", "size", "sizes1", "movie1a", "a.b", "Ünïcode"}) {
    EXPECT_EQ(not_a_new_entry_name(good), nullptr) << good;
    EXPECT_EQ(not_a_new_album_name(good), nullptr) << good;
  }
  // What a disk that folds case takes for a folder of the programs' own:
  // a long s is "S" there.
  for (const char* bad :
       {"",      ".",      "..",    "../x",        "a/b",        "txt",       "original",
        "thumb", "html",   "size0", "movie12",     "TXT",        "Original",  "HTML",
        "Size0", "MOVIE1", "ſize0", ".Trash-1000", "lost+found", "tab\there", "line\nend"})
    EXPECT_NE(not_a_new_entry_name(bad), nullptr) << bad;
  // A book's name of the eight lists makes a collection (the book),
  // never an album; any other "_" name nothing.
  EXPECT_EQ(not_a_new_entry_name("_PrintBook"), nullptr);
  for (const char* book : {"_PrintBook", "_Best", "_x", "_Holiday"})
    EXPECT_NE(not_a_new_album_name(book), nullptr) << book;
  for (const char* other : {"_Best", "_printbook"})
    EXPECT_NE(std::string(not_a_new_entry_name(other)).find("is a book's: _FailBook"),
              std::string::npos)
        << other;
  // An entry there is judged by what the disk holds: "Thumb" is a folder
  // of the user's own where the disk tells case apart. A line end in a
  // name made by hand does not hide the entry from its own removal.
  EXPECT_EQ(not_an_entry_name("Thumb"), nullptr);
  EXPECT_EQ(not_an_entry_name("_PrintBook"), nullptr);
  EXPECT_EQ(not_an_entry_name("line\nend"), nullptr);
}

// A marker that cannot be set is told with its path and cause, and the
// answer says so; a marker already gone counts as removed.
TEST(PrivateMarker, OneThatCannotBeSetIsNamed) {
  REQUIRE_OWN_MOUNTS();
  enginetest::scratch_dir dir;
  testsupport::small_tmpfs fs{dir / "trip", 64 * 1024};
  ASSERT_TRUE(fs.ok()) << fs.why();
  const path_t album("", dir.path(), "trip");
  make_dirs(dir / "trip/txt");
  write_file(dir / "trip/txt/secret.txt", "");
  make_dirs(dir / "trip/other/txt");
  ASSERT_TRUE(fs.make_read_only());
  std::ostringstream log;
  EXPECT_FALSE(set_private(album, false, log));
  EXPECT_NE(log.str().find("trip/txt/secret.txt: remove fail, Read-only file system"),
            std::string::npos)
      << log.str();
  EXPECT_TRUE(get_private(album));
  std::ostringstream other;
  const path_t unmarked("", dir / "trip", "other");
  EXPECT_TRUE(set_private(unmarked, false, other)) << other.str();
  EXPECT_FALSE(set_private(unmarked, true, other));
  EXPECT_NE(other.str().find("other/txt/secret.txt: write fail, "), std::string::npos)
      << other.str();
  fs.make_writable();
}

TEST(RemoveEntry, RemovesOnlyARealChildDirectory) {
  enginetest::scratch_dir dir;
  const std::string coll = dir / "coll";
  make_dirs(coll + "/trip/original");
  make_dirs(dir / "outside/original");
  write_file(coll + "/trip/original/a.jpg", "a");
  write_file(dir / "outside/original/b.jpg", "b");
  ASSERT_EQ(symlink((dir / "outside").c_str(), (coll + "/link").c_str()), 0);
  write_file(coll + "/plain", "p");
  make_dirs(coll + "/txt");
  write_file(coll + "/txt/head.txt", "Title");
  // A link inside the removed tree is removed, not followed.
  ASSERT_EQ(symlink((dir / "outside").c_str(), (coll + "/trip/inner").c_str()), 0);

  for (const char* bad :
       {"link", "plain", ".", "..", "", "trip/original", "missing", "txt", "original", ".git"}) {
    std::ostringstream log;
    EXPECT_FALSE(remove_entry(coll, bad, log)) << bad;
    EXPECT_NE(log.str(), "") << bad;
  }
  EXPECT_TRUE(exists(dir / "outside/original/b.jpg"));
  EXPECT_TRUE(exists(coll + "/plain"));
  EXPECT_TRUE(exists(coll + "/txt/head.txt"));
  EXPECT_TRUE(exists(coll + "/trip/original/a.jpg"));

  std::ostringstream log;
  ASSERT_TRUE(remove_entry(coll, "trip", log)) << log.str();
  EXPECT_FALSE(exists(coll + "/trip"));
  EXPECT_TRUE(exists(dir / "outside/original/b.jpg"));
  EXPECT_TRUE(exists(coll + "/link"));
}

// A folder mounted in the collection, as an entry or inside one (a bind
// mount of a folder of the same disk, as the kernel alone tells it):
// nothing of it is removed or moved, and it is named.
TEST(RemoveEntry, NothingMountedInTheCollectionGoes) {
  REQUIRE_OWN_MOUNTS();
  enginetest::scratch_dir dir;
  const std::string coll = dir / "coll";
  make_dirs(coll + "/trip/original");
  make_dirs(coll + "/bound");
  make_dirs(dir / "outside/original");
  write_file(dir / "outside/original/b.jpg", "camera bytes");
  for (const char* at : {"bound", "trip/original"})
    ASSERT_EQ(
        mount((dir / "outside").c_str(), (coll + "/" + at).c_str(), nullptr, MS_BIND, nullptr), 0);
  for (const char* name : {"bound", "trip"}) {
    std::ostringstream log;
    EXPECT_FALSE(remove_entry(coll, name, log)) << name;
    EXPECT_NE(log.str().find("refused, a mount of another disk: not crossed."), std::string::npos)
        << log.str();
  }
  std::ostringstream log;
  EXPECT_FALSE(rename_entry(coll, "bound", "moved", log));
  EXPECT_FALSE(rename_entry(coll, "trip", "moved", log));
  EXPECT_TRUE(exists(coll + "/trip/original/original/b.jpg"));
  for (const char* at : {"bound", "trip/original"}) umount2((coll + "/" + at).c_str(), MNT_DETACH);
}

// A book or the best album that is there is no collection to make or to
// rewrite, and a "_" folder by another name is the user's own.
TEST(EntryNames, ABookThereIsNoNewCollectionNorAnotherUnderscoreFolder) {
  enginetest::scratch_dir dir;
  const std::string coll = dir / "coll";
  for (const char* texts : {"txt", "_PrintBook/txt", "_Best/txt", "_Holiday/txt"}) {
    make_dirs(coll + "/" + texts);
    write_file(coll + "/" + texts + "/head.txt", "T\r\nT\r\n");
  }
  EXPECT_STREQ(not_a_new_collection(coll, "_PrintBook"), "refused, not a collection: a book.");
  EXPECT_STREQ(not_a_new_collection(coll, "_Best"), "refused, not a collection: the best album.");
  EXPECT_STREQ(not_a_new_collection(coll, "_Holiday"),
               "refused, not a collection: a folder of the user's own.");
  EXPECT_EQ(not_a_new_collection(coll, "_SaleBook"), nullptr);
}

TEST(BookKind, FollowsTheDirectoryNameWithBestForUnknownNames) {
  EXPECT_EQ(book_kind("_FailBook"), E_BESTNAME_FAIL);
  EXPECT_EQ(book_kind("_GoodBook"), E_BESTNAME_GOOD);
  EXPECT_EQ(book_kind("_SaleBook"), E_BESTNAME_SALE);
  EXPECT_EQ(book_kind("_UploadBook"), E_BESTNAME_UPLOAD);
  EXPECT_EQ(book_kind("_BestBook"), E_BESTNAME_BEST);
  EXPECT_EQ(book_kind("_Old"), E_BESTNAME_BEST);
}

// The hub looks for "thumb" after the generated names, the read-only
// windows for "original" before them.
TEST(EntryKind, FollowsTheNameAndTheAlbumMarkerInTheRulesOrder) {
  enginetest::scratch_dir dir;
  for (const char* sub : {"levels/original", "levels/thumb", "fresh/original", "_Best/thumb",
                          "_Old/original", "_PrintBook/txt", "trips/txt"})
    make_dirs(dir / sub);
  const struct {
    const char* name;
    e_entry_kind_t by_thumb, by_original;
  } cases[] = {
      {"levels", ENTRY_ALBUM, ENTRY_ALBUM},
      {"fresh", ENTRY_COLLECTION, ENTRY_ALBUM},  // no levels yet
      {"_Best", ENTRY_BEST, ENTRY_BEST},
      {"_Old", ENTRY_BOOK, ENTRY_ALBUM},
      {"_PrintBook", ENTRY_BOOK, ENTRY_BOOK},
      {"trips", ENTRY_COLLECTION, ENTRY_COLLECTION},
      {"missing", ENTRY_COLLECTION, ENTRY_COLLECTION},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(entry_kind(dir.path(), c.name, ENTRY_BY_THUMB), c.by_thumb) << c.name;
    EXPECT_EQ(entry_kind(dir.path(), c.name, ENTRY_BY_ORIGINAL), c.by_original) << c.name;
  }
}

}  // namespace
