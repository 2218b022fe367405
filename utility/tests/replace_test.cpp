// Files replaced whole: a target stays its old self, byte for byte, until
// its new self is complete, whatever stops the writing; the temporary
// names, and the removal of those a killed run left; where a link leads a
// replacement.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <iterator>
#include <string>

#include "utility/futil.h"
#include "utility/replacing_ofstream.h"
#include "utility/tests/test_support.h"
#include "utility/testsupport/gtest.h"

namespace {

using libutils::flush_t;
using libutils::replacing_ofstream;
using utiltest::read_file;
using utiltest::write_file;

std::size_t entries(const std::string& dir) {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir), {}));
}

mode_t mode_of(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Writes past limit bytes fail with EFBIG while the object lives: a disk
// that fills half way through a file.
class file_size_limit {
 public:
  explicit file_size_limit(rlim_t limit) {
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, &m_old_action);
    ::getrlimit(RLIMIT_FSIZE, &m_old_limit);
    struct rlimit cut = m_old_limit;
    cut.rlim_cur = limit;
    ::setrlimit(RLIMIT_FSIZE, &cut);
  }
  ~file_size_limit() {
    ::setrlimit(RLIMIT_FSIZE, &m_old_limit);
    ::sigaction(SIGXFSZ, &m_old_action, nullptr);
  }

 private:
  struct sigaction m_old_action = {};
  struct rlimit m_old_limit = {};
};

class Replacing : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp.ok());
    ASSERT_TRUE(write_file(target, old_bytes));
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
  }
  utiltest::scratch_dir tmp;
  const std::string target = tmp / "head.txt";
  const std::string old_bytes = "Title\r\nTitle\r\nthe old comment\r\n";
};

TEST_F(Replacing, StreamPutsTheWholeFileInPlaceWithTheOldMode) {
  replacing_ofstream out(target, flush_t::to_disk);
  ASSERT_TRUE(out.is_open());
  const std::string big(200000, 'n');
  out << "Title\r\n" << big;
  // Until the commit the old file stands, beside one hidden temporary.
  EXPECT_EQ(read_file(target), old_bytes);
  EXPECT_EQ(entries(tmp.path()), 2u);
  EXPECT_TRUE(out.commit());
  EXPECT_EQ(read_file(target), "Title\r\n" + big);
  EXPECT_EQ(mode_of(target), 0640u);
  EXPECT_EQ(entries(tmp.path()), 1u);
  EXPECT_FALSE(out.is_open());

  // A new file takes the mode the umask gives; an empty text is a file.
  const mode_t mask = ::umask(027);
  replacing_ofstream fresh(tmp / "last.txt");
  EXPECT_TRUE(fresh.commit());
  ::umask(mask);
  EXPECT_EQ(mode_of(tmp / "last.txt"), 0640u);
  EXPECT_EQ(read_file(tmp / "last.txt"), "");
}

TEST_F(Replacing, AStreamGivenUpLeavesTheOldFileAndNoTemporary) {
  {
    replacing_ofstream out(target);
    out << "half a comm";
  }
  EXPECT_EQ(read_file(target), old_bytes);
  EXPECT_EQ(entries(tmp.path()), 1u);
  replacing_ofstream out(target);
  out << "given up";
  out.discard();
  EXPECT_FALSE(out.commit());
  EXPECT_EQ(out.error(), EBADF);
  EXPECT_EQ(read_file(target), old_bytes);
  EXPECT_EQ(entries(tmp.path()), 1u);
}

// The disk fills half way through: the writer learns why, even after
// other calls changed errno, and the old file is kept byte for byte.
TEST_F(Replacing, AWriteThatFailsHalfWayKeepsTheOldFileAndTellsWhy) {
  const std::string big(300000, 'b');
  bool committed = true, replaced = true;
  int stream_error = 0, bytes_error = 0;
  {
    file_size_limit limit(100000);
    replacing_ofstream out(target, flush_t::to_disk);
    out << big;
    ::access("/no/such/file", F_OK);  // errno is ENOENT now
    committed = out.commit();
    stream_error = out.error();
    replaced = libutils::replace_bytes(target, big.data(), big.size(), flush_t::cached);
    bytes_error = errno;
  }
  EXPECT_FALSE(committed);
  EXPECT_EQ(stream_error, EFBIG);
  EXPECT_FALSE(replaced);
  EXPECT_EQ(bytes_error, EFBIG);
  EXPECT_EQ(read_file(target), old_bytes);
  EXPECT_EQ(mode_of(target), 0640u);
  EXPECT_EQ(entries(tmp.path()), 1u);
}

TEST_F(Replacing, ADirectoryUnderTheNameIsRefusedAtOpen) {
  ASSERT_EQ(::mkdir((tmp / "index.html").c_str(), 0755), 0);
  replacing_ofstream out;
  EXPECT_FALSE(out.open(tmp / "index.html"));
  EXPECT_EQ(errno, EISDIR);
  EXPECT_EQ(out.error(), EISDIR);
  EXPECT_TRUE(out.fail());
  bool made = true;
  EXPECT_FALSE(libutils::replace_file(tmp / "index.html", "x", &made));
  EXPECT_FALSE(made);
  EXPECT_EQ(entries(tmp.path()), 2u);
}

// A real full file system, then a read-only one: the new file cannot be
// written or not even begun, and the old one stays.
TEST_F(Replacing, FullAndReadOnlyFileSystemsKeepTheOldFile) {
  REQUIRE_OWN_MOUNTS();
  const std::string place = tmp / "place";
  testsupport::small_tmpfs fs(place, 64 * 1024);
  ASSERT_TRUE(fs.ok()) << fs.why();
  const std::string file = place + "/last.txt";
  ASSERT_TRUE(write_file(file, old_bytes));
  ASSERT_TRUE(fs.fill());
  replacing_ofstream out(file, flush_t::to_disk);
  ASSERT_TRUE(out.is_open()) << std::strerror(errno);  // an empty file still fits
  out << std::string(20000, 'g');
  EXPECT_FALSE(out.commit());
  EXPECT_EQ(out.error(), ENOSPC);
  EXPECT_EQ(read_file(file), old_bytes);
  EXPECT_EQ(entries(place), 2u);  // the file and the filling

  ASSERT_TRUE(fs.unfill());
  ASSERT_TRUE(fs.make_read_only());
  EXPECT_FALSE(out.open(file));
  EXPECT_EQ(out.error(), EROFS);
  EXPECT_EQ(read_file(file), old_bytes);
}

TEST(TempNames, TheNamesOfReplacementsAreKnownAgain) {
  utiltest::scratch_dir tmp;
  const std::string a = libutils::make_temp_beside(tmp / "a.txt");
  const std::string b = libutils::make_temp_beside(tmp / "a.JPG", nullptr, true);
  EXPECT_TRUE(libutils::is_temp_name(libutils::basename2(a))) << a;
  EXPECT_TRUE(libutils::is_temp_name(libutils::basename2(b))) << b;
  EXPECT_EQ(b.substr(b.size() - 4), ".jpg");
  // Names without the mark are a user's or a camera's, hex digits or not.
  for (const char* other :
       {".part", "a.part", ".profile", ".unfinished-", ".unfinished-0000001a-00000002",
        "unfinished-0000001a-00000002.part", ".unfinished-0000001a_00000002.part",
        ".unfinished-0000001g-00000002.part",
        ".unfinished-0000001a-00000002.an-extension-too-long-for-one",
        ".unfinished-0000ABCD-00000002.part", ".Unfinished-0000abcd-00000002.part",
        ".unfinished-0000abcd-00000002.PART", ".unfinished-0000abcd-00000002.txt~",
        ".unfinished-0000abcd-00000002.part.bak", ".unfinished-0000abcd-00000002.",
        ".0000abcd-00000007.jpg", ".0000abcd-00000002.part"})
    EXPECT_FALSE(libutils::is_temp_name(other)) << other;
}

// What a killed run left goes once it has lain unchanged for minutes;
// what a running process writes stays, this one's included, as do a dead
// process's file that changed lately (its writer may be one this process
// cannot see) and files of other names.
TEST(TempNames, OnlyTheQuietTemporariesOfEndedProcessesAreRemoved) {
  utiltest::scratch_dir tmp;
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ASSERT_GT(child, 0);
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  const auto of_child = [child, &tmp](unsigned count) {
    return tmp / testsupport::temp_name_of(static_cast<unsigned long>(child), count, ".part");
  };
  const std::string dead = of_child(5), recent = of_child(6);
  const std::string own = libutils::make_temp_beside(tmp / "b.txt");
  const std::string init = tmp / testsupport::temp_name_of(1, 5, ".jpg");  // pid 1 runs for good
  for (const std::string& f : {dead, recent, own, init, tmp / ".part", tmp / "c.part"}) {
    ASSERT_TRUE(write_file(f, "x"));
    if (f != recent) {
      ASSERT_TRUE(testsupport::age_file(f)) << f;
    }
  }
  EXPECT_EQ(libutils::remove_dead_temps(tmp.path()), 1u);
  EXPECT_FALSE(std::filesystem::exists(dead));
  EXPECT_EQ(entries(tmp.path()), 5u);
  EXPECT_EQ(libutils::remove_dead_temps(tmp / "missing"), 0u);
}

// A new file takes its name only where no file holds it, in any spelling
// the disk takes for it: on an ordinary disk (a rename that refuses to
// replace) and on exFAT, which folds case and has no hard links (the name
// then taken exclusively first). What it cannot be given leaves no
// temporary file.
TEST(CommitNew, NeverReplacesAFileOfTheNameInAnySpelling) {
  utiltest::scratch_dir tmp;
  testsupport::exfat_disk disk(tmp / "disk", 16u << 20);
  REQUIRE_EXFAT(disk);
  const auto commit = [](const std::string& dir, const std::string& name, bool& naming) {
    int fd = -1;
    const std::string temp = libutils::make_temp_beside(dir + "/" + name, &fd);
    EXPECT_FALSE(temp.empty()) << dir;
    EXPECT_TRUE(libutils::write_all(fd, "new", 3));
    return libutils::commit_new(fd, temp, dir + "/" + name, flush_t::to_disk, &naming);
  };
  ASSERT_EQ(::mkdir((tmp / "disk/sub").c_str(), 0755), 0);
  for (const std::string& dir : {tmp.path(), tmp / "disk/sub"}) {
    const bool folds = dir != tmp.path();
    ASSERT_TRUE(write_file(dir + "/IMG_1.JPG", "camera"));
    bool naming = false;
    const bool taken = commit(dir, "IMG_1.JPG", naming);
    const int err = errno;
    EXPECT_FALSE(taken) << dir;
    EXPECT_EQ(err, EEXIST);
    EXPECT_TRUE(naming);
    EXPECT_EQ(commit(dir, "img_1.jpg", naming), !folds) << dir;
    EXPECT_EQ(read_file(dir + "/IMG_1.JPG"), "camera") << dir;
    EXPECT_TRUE(commit(dir, "b.jpg", naming)) << dir;
    EXPECT_EQ(read_file(dir + "/b.jpg"), "new");
    // Beside the scratch files, the disk's folder and its image.
    EXPECT_EQ(entries(dir), folds ? 2u : 5u) << dir;
  }
}

TEST(ReplaceTarget, LinksLeadTheReplacementWhereverTheyPoint) {
  utiltest::scratch_dir tmp;
  const std::string real = tmp / "real/settings";
  std::filesystem::create_directories(tmp / "real");
  std::filesystem::create_symlink("real/settings", tmp / "near");  // relative
  std::filesystem::create_symlink(tmp / "near", tmp / "far");
  EXPECT_EQ(libutils::replace_target(tmp / "far"), real);  // not there yet
  ASSERT_TRUE(write_file(real, "x"));
  EXPECT_EQ(libutils::replace_target(tmp / "far"), real);
  EXPECT_EQ(libutils::replace_target(real), real);
  EXPECT_EQ(libutils::replace_target(tmp / "missing"), tmp / "missing");
  std::filesystem::create_symlink("loop2", tmp / "loop1");
  std::filesystem::create_symlink("loop1", tmp / "loop2");
  EXPECT_EQ(libutils::replace_target(tmp / "loop1"), "");
  EXPECT_EQ(errno, ELOOP);
}

}  // namespace
