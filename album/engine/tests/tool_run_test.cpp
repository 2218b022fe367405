// albumtool end to end: the settings it reads from $HOME/.tavolin and the
// exact arguments the viewer and the movie player receive.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <thread>
#include <vector>

#include "album/engine/tests/enginetest.h"
#include "album/engine/tests/page_fixture.h"
#include "album/engine/tests/photo_gen.h"

extern char** environ;

namespace {

using enginetest::exists;
using enginetest::read_file;
using enginetest::write_file;

struct result_t {
  int status = -1;
  std::string out;
};

// Runs albumtool with args in cwd with HOME = home; collects stdout.
result_t run_tool(const std::vector<std::string>& args, const std::string& home,
                  const std::string& cwd) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    if (std::strncmp(*e, "HOME=", 5) != 0) env.push_back(*e);
  }
  env.push_back("HOME=" + home);
  std::vector<std::string> argv = {TEST_BIN_DIR "/albumtool"};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> cargv, cenv;
  for (std::string& a : argv) cargv.push_back(&a[0]);
  cargv.push_back(nullptr);
  for (std::string& e : env) cenv.push_back(&e[0]);
  cenv.push_back(nullptr);

  int fds[2];
  result_t r;
  if (pipe(fds) != 0) return r;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 1);
    close(fds[0]);
    close(fds[1]);
    if (chdir(cwd.c_str()) != 0) _exit(126);
    execve(cargv[0], cargv.data(), cenv.data());
    _exit(127);
  }
  close(fds[1]);
  char buf[4096];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) r.out.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// Waits until a background command has written path (for a minute at
// most, a guard against a hang only); returns its content.
std::string wait_for(const std::string& path) {
  constexpr int polls = 1200;
  for (int i = 0; i < polls && !exists(path); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::string content = read_file(path);
  unlink(path.c_str());
  return content;
}

// A stub program that writes each of its arguments on its own line, and a
// settings file that points the viewer command and the player at it.
class ExternalPrograms : public ::testing::Test {
 protected:
  ExternalPrograms() {
    stub = dir / "stub.sh";
    args = dir / "args.txt";
    write_file(stub,
               "#!/bin/sh\n"
               "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                   args + ".part'\nmv '" + args + ".part' '" + args + "'\n");
    chmod(stub.c_str(), 0755);
    // The viewer command is run from the program's own directory: climb
    // from there to the root, whatever depth the build tree has.
    char real[PATH_MAX];
    std::string up;
    if (realpath(TEST_BIN_DIR, real)) {
      for (const char* c = real; *c; ++c)
        if (*c == '/') up += "../";
    }
    write_file(dir / ".tavolin", "plimzev3=" + up + stub.substr(1) + " -resizetype 2\r\n" +
                                     "movie=" + stub + " -geometry=1x1\r\n");
  }

  std::string viewer(const std::vector<std::string>& a) {
    std::vector<std::string> all = {"run-viewer"};
    all.insert(all.end(), a.begin(), a.end());
    EXPECT_EQ(run_tool(all, dir.path(), dir.path()).status, 0);
    return wait_for(args);
  }

  enginetest::scratch_dir dir;
  std::string stub;
  std::string args;
};

TEST_F(ExternalPrograms, ViewerGetsAHostileNameAsOneArgument) {
  const std::string photo = dir / "x\"$(touch pwned)\".jpg";
  EXPECT_EQ(viewer({photo}), "-resizetype\n2\n" + photo + "\n");
  EXPECT_FALSE(exists(dir / "pwned"));
  const std::string odd = dir / "a`touch pwned` \\$HOME\\.jpg";
  EXPECT_EQ(viewer({odd}), "-resizetype\n2\n" + odd + "\n");
  EXPECT_FALSE(exists(dir / "pwned"));
}

TEST_F(ExternalPrograms, ViewerGetsBookArgumentsInOrder) {
  EXPECT_EQ(viewer({"--list", "-Ssize1", "-C" + dir.path(), "-F_Best/txt/list.txt"}),
            "-resizetype\n2\n-Ssize1\n-C" + dir.path() + "\n-F_Best/txt/list.txt\n");
}

TEST_F(ExternalPrograms, ViewerNeverTakesAPathForAnOption) {
  EXPECT_EQ(viewer({"-C.jpg"}), "-resizetype\n2\n./-C.jpg\n");
}

TEST_F(ExternalPrograms, MovieGetsTheFileLast) {
  const std::string movie = dir / "clip $(touch pwned) \"1\".mp4";
  EXPECT_EQ(run_tool({"run-movie", movie}, dir.path(), dir.path()).status, 0);
  EXPECT_EQ(wait_for(args), "-geometry=1x1\n" + movie + "\n");
  EXPECT_FALSE(exists(dir / "pwned"));
}

TEST(Albumtool, DumpsTheSettingsOfHome) {
  enginetest::scratch_dir dir;
  write_file(dir / ".tavolin", "jpeg_compress=0x50\r\nshrink_size=2048x1536\n");
  const result_t r = run_tool({"ini-dump"}, dir.path(), dir.path());
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("\nshrink_size=2048,1536\njpeg_compress=80\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.rfind("from=/mnt/DCIM\nalbum=" + dir.path() + "/album\n", 0), 0u);
}

// Every file and folder below dir with its bytes.
std::map<std::string, std::string> tree_of(const std::string& dir) {
  std::map<std::string, std::string> tree;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
    tree[e.path().string()] = e.is_regular_file() ? read_file(e.path().string()) : "";
  return tree;
}

// Runs each of commands (";" between them; a first word part found in
// words stands for its folder) with HOME home: each is refused, exit 1,
// its line naming one of named.
void expect_each_refused(const std::string& home, const std::map<std::string, std::string>& words,
                         const std::string& commands, const std::vector<std::string>& named) {
  std::istringstream in_commands(commands);
  for (std::string command; std::getline(in_commands, command, ';');) {
    std::vector<std::string> args;
    std::istringstream in(command);
    for (std::string word; in >> word;) {
      const std::string::size_type slash = std::min(word.find('/'), word.size());
      const auto it = words.find(word.substr(0, slash));
      args.push_back(it == words.end() ? word : it->second + word.substr(slash));
    }
    const pagetest::run_result_t r = pagetest::albumtool(home, args, 60);
    EXPECT_EQ(r.status, 1) << command << r.err;
    EXPECT_TRUE(
        std::any_of(named.begin(), named.end(),
                    [&r](const std::string& n) { return r.err.find(n) != std::string::npos; }))
        << command << r.err;
  }
}

// An album's folder or the root's texts as an entry, an album as a
// collection and the reverse, a book as a collection, a path or a link out
// of the root, what the system keeps, a collection or a folder of the
// user's own as an album: each refused, named, exit 1, nothing changed.
TEST(Albumtool, TakesNoFolderForWhatItIsNot) {
  enginetest::scratch_dir dir;
  const std::string home = dir / "home", top = dir / "top", root = top + "/root";
  for (const char* folder : {"home", "top/root/A1/original", "top/root/A1/extra", "top/root/_Best",
                             "top/root/lost+found", "top/root/txt", "top/root/A2/original",
                             "top/root/C1/txt", "top/root/mysite", "top/other/Victim/original"})
    enginetest::make_dirs(dir / folder);
  for (const std::string& album : {root + "/A1", root + "/A2", top + "/other/Victim"})
    write_file(album + "/original/a.jpg", "camera bytes");
  write_file(root + "/txt/head.txt", "Root\r\nRoot\r\n");
  write_file(root + "/C1/txt/head.txt", "Coll\r\nColl\r\n");
  write_file(root + "/mysite/index.html", "<p>mine</p>");
  ASSERT_EQ(symlink((top + "/other/Victim").c_str(), (root + "/link").c_str()), 0);
  ASSERT_EQ(symlink((root + "/A1/original").c_str(), (root + "/alink").c_str()), 0);
  const std::map<std::string, std::string> before = tree_of(top);
  const std::string victim = "../other/Victim";
  // ROOT, A1, A2 and HOME stand for their folders, V for an album path out
  // of the root.
  expect_each_refused(
      home,
      {{"ROOT", root}, {"A1", root + "/A1"}, {"A2", root + "/A2"}, {"HOME", home}, {"V", victim}},
      "remove-entry A1 original;remove-entry ROOT txt;rename-entry A2 original gone;"
      "rename-entry A1 extra x;update ROOT V;update A1 extra;update ROOT link;"
      "update-levels ROOT V a.jpg;thumb ROOT V a.jpg 1;make HOME ROOT V T h l a.jpg;"
      "new-album --into-existing HOME ROOT V T h l a.jpg;new-album HOME A1 in T h l a.jpg;"
      "batch-update ROOT V;batch-update ROOT ..;batch-update ROOT lost+found;"
      "batch-update ROOT link;batch-update ROOT/_Best;index A1;index A1/original;"
      "book A1 _GoodBook;html ROOT;new-album --into-existing HOME ROOT C1 T h l a.jpg;"
      "new-album --into-existing HOME ROOT mysite T h l a.jpg;make HOME ROOT C1 T h l a.jpg;"
      "new-album --into-existing HOME ROOT link T h l a.jpg;make HOME ROOT _GoodBook T h l a.jpg;"
      "rename-entry ROOT A2 link/A2;index A1/original/.;index ROOT/alink;index ROOT/mysite;"
      "new-album HOME ROOT/alink x T h l a.jpg;batch-update ROOT/A1/original/..",
      {top, victim + ": "});
  // A folder of the user's own named as "" from inside it.
  EXPECT_EQ(run_tool({"index", ""}, home, root + "/mysite").status, 1);
  EXPECT_EQ(tree_of(top), before);
}

// On a card's disk, where "TXT" is "txt", no case of a name reaches the
// folders of the programs' own and nothing is written; the root stays a
// collection the update takes, and a rename of the case alone is done.
TEST(Albumtool, OnACardsDiskNoCaseOfANameReachesTheProgramsOwnFolders) {
  enginetest::scratch_dir dir;
  testsupport::exfat_disk disk(dir / "card", 32u << 20);
  REQUIRE_EXFAT(disk);
  const std::string home = dir / "home", root = dir / "card/root";
  for (const std::string& folder : {home, root + "/txt", root + "/trip/txt"})
    enginetest::make_dirs(folder);
  write_file(home + "/.tavolin", "shrink_size=64,64\r\n");
  for (const char* texts : {"/txt/head.txt", "/trip/txt/head.txt"})
    write_file(root + texts, "T\r\nT\r\n");
  ASSERT_TRUE(phototest::write_photo(home + "/a.jpg", 160, 120, 1));
  ASSERT_EQ(pagetest::albumtool(home, {"make", home, root, "A1", "T", "", "", "a.jpg"}, 120).status,
            0);
  const std::map<std::string, std::string> before = tree_of(root);
  expect_each_refused(
      home, {{"ROOT", root}, {"A1", root + "/A1"}, {"HOME", home}},
      "remove-entry ROOT TXT;rename-entry ROOT Txt x;rename-entry ROOT trip Original;"
      "rename-entry ROOT trip TXT/trip;index A1/ORIGINAL;index A1/Original/.;index ROOT/TXT;"
      "batch-update ROOT TXT;make HOME ROOT TXT T h l a.jpg;new-album HOME ROOT Original T h l "
      "a.jpg;new-album --into-existing HOME ROOT TXT T h l a.jpg",
      {root});
  EXPECT_EQ(tree_of(root), before);

  const pagetest::run_result_t update = pagetest::albumtool(home, {"batch-update", root}, 120);
  EXPECT_EQ(update.status, 0) << update.err;
  EXPECT_EQ(pagetest::albumtool(home, {"rename-entry", root, "trip", "Trip"}, 60).status, 0);
  const std::map<std::string, std::string> after = tree_of(root);  // as the disk lists it
  for (const char* made : {"/index.html", "/Trip/txt/head.txt"})
    EXPECT_EQ(after.count(root + made), 1u) << made;
}

TEST(Albumtool, ScanListsAlbumsNewestFirst) {
  enginetest::scratch_dir dir;
  for (const char* d :
       {"2021/original", "c/2023/original", "c/_Best/original", "p/2022/original", "p/txt"})
    enginetest::make_dirs(dir / d);
  write_file(dir / "p/txt/secret.txt", "");
  const result_t r = run_tool({"scan", dir.path()}, dir.path(), dir.path());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "c/2023\n2021\n");
}

}  // namespace
