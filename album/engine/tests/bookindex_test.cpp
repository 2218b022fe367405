// The index page of a collection directory, from entries laid out in the
// test.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "album/engine/bookindex.h"
#include "album/engine/global.h"
#include "album/engine/tests/enginetest.h"
#include "album/engine/tests/page_fixture.h"

namespace {

using enginetest::make_dirs;
using enginetest::read_file;
using enginetest::write_file;

// Each test lays entries out in its own scratch directory, runs makehtmlbook on it and reads the
// written index.html; messages from makehtmlbook are gathered in log.
class CollectionIndex : public ::testing::Test {
 protected:
  void SetUp() override {
    pagetest::load_catalog();
    tavolin::g_global.html_address = "";
  }
  // Writes txt/head.txt, which makes the directory an entry of the page; a directory without it
  // gets no row.
  void entry(const std::string& name, const std::string& head) {
    make_dirs(dir + "/" + name + "/txt");
    write_file(dir + "/" + name + "/txt/head.txt", head);
  }
  bool run() { return tavolin::makehtmlbook(tavolin::path_t("", dir, ""), log); }

  enginetest::settings_guard settings;
  enginetest::scratch_dir scratch;
  // Declared after scratch, so scratch is already built when its path is read here.
  std::string dir = scratch.path();
  std::ostringstream log;
};

// Shows the link rules: the title links only to an existing index.html, Open only to an existing
// list.html, and Count only when count.txt exists.
TEST_F(CollectionIndex, OneRowPerPublicEntryWithCommentsLinkingOnlyPagesThatExist) {
  entry("2024 trip", "Trip\r\nTrip\r\nFirst line\r\nsecond\r\n");
  write_file(dir + "/2024 trip/txt/count.txt", "+12\r\n");
  write_file(dir + "/2024 trip/list.html", "");
  write_file(dir + "/2024 trip/index.html", "");
  entry("a&b", "Only a title\r\n");  // a collection: no count, no list page
  write_file(dir + "/a&b/index.html", "");
  entry("full", "Full\r\nFull\r\n");  // its page never written (a full disk): no link
  entry("zsecret", "Secret\r\nSecret\r\n");
  write_file(dir + "/zsecret/txt/secret.txt", "");
  make_dirs(dir + "/html");  // no head file: not an entry of the page
  make_dirs(dir + "/txt");
  write_file(dir + "/txt/head.txt", "Collection\r\nCollection\r\nAbout it\r\n");
  write_file(dir + "/txt/last.txt", "Bye\r\n");

  ASSERT_TRUE(run()) << log.str();
  EXPECT_EQ(log.str(), "");
  const std::string page = read_file(dir + "/index.html");
  // Worked example: "a&b" is shown as a&amp;b but linked as a%26b, and "2024 trip" is linked as
  // 2024%20trip. The Comment cell keeps only the first comment line of head.txt, and Count is
  // count.txt's first line "+12" without its CR.
  EXPECT_NE(page.find("<h1>Collection</h1></CENTER>\n<br>About it\n\n<p><table>\n"
                      "\t<tr><th>Name<th>Count<th>Open<th>Title<th>Comment\n"
                      "\t<tr><td>full<td><td><td>Full\n"
                      "\t<tr><td>a&amp;b<td><td><td><a href=\"a%26b/index.html\">Only a title</a>\n"
                      "\t<tr><td>2024 trip<td>+12<td><a href=\"2024%20trip/list.html\">Open</a> "
                      "<td><a href=\"2024%20trip/index.html\">Trip</a><td>First line\n"
                      "</table>\n<br>Bye\n<p><center><a href=\"../index.html\">UP</a></center>\n"
                      "<hr>\n"),
            std::string::npos)
      << page;
  // A txt/secret.txt marker leaves the entry off the page, even though its head file exists.
  EXPECT_EQ(page.find("Secret"), std::string::npos);
}

TEST_F(CollectionIndex, CountLineIsTheFirstLineWithoutTrailingBlanks) {
  const tavolin::path_t entry("", dir, "e");
  std::string line = "stale";
  // On failure line is emptied, not left as "stale".
  EXPECT_FALSE(tavolin::read_count_line(entry, line)) << "no file";
  EXPECT_EQ(line, "");
  make_dirs(dir + "/e/txt");
  const std::string file = dir + "/e/txt/count.txt";
  write_file(file, "");
  EXPECT_FALSE(tavolin::read_count_line(entry, line)) << "an empty file";
  // 600 characters cannot come in one read, so the line must be joined across reads.
  const std::string longer(600, '7');  // past one read
  for (const auto& c : std::vector<std::pair<std::string, std::string>>{
           {"3+12\n", "3+12"}, {"+12 \t\r\nsecond\n", "+12"}, {"+0", "+0"}, {longer, longer}}) {
    write_file(file, c.first);
    EXPECT_TRUE(tavolin::read_count_line(entry, line));
    EXPECT_EQ(line, c.second);
  }
  // A directory at the count file's path is refused.
  make_dirs(dir + "/d/txt/count.txt");  // not a regular file
  EXPECT_FALSE(tavolin::read_count_line(tavolin::path_t("", dir, "d"), line));
}

TEST_F(CollectionIndex, FailuresGoToTheLog) {
  const std::string missing = scratch / "missing";
  EXPECT_FALSE(tavolin::makehtmlbook(tavolin::path_t("", missing, ""), log));
  EXPECT_EQ(log.str(), missing + ": getdirs() fail, No such file or directory\n");

  log.str("");
  // Writing the page then fails with the open error in log; stderr is captured and discarded.
  make_dirs(dir + "/index.html");  // a directory can be neither removed nor written
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(run());
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(log.str(), dir + "/index.html: write open error, Is a directory\n");
}

}  // namespace
