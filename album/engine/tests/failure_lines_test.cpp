// Each failure line of the size levels and the pages names the file and,
// after the step's own text and ", ", the cause; a step's own line names
// the album and repeats the cause its last line gave.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <mutex>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "album/engine/failed_files.h"
#include "album/engine/levelwork.h"
#include "album/engine/makealbum.h"
#include "album/engine/tests/enginetest.h"
#include "album/engine/tests/photo_gen.h"

namespace {

using enginetest::make_dirs;
using tavolin::files_t;
using tavolin::path_t;

// What std::cerr is given for as long as it lives, each write as it came
// (a line written in pieces is as many writes), from whichever thread.
class cerr_writes_t : public std::streambuf {
 public:
  cerr_writes_t() : m_was(std::cerr.rdbuf(this)) {}
  ~cerr_writes_t() override { std::cerr.rdbuf(m_was); }
  cerr_writes_t(const cerr_writes_t&) = delete;
  cerr_writes_t& operator=(const cerr_writes_t&) = delete;

  std::vector<std::string> writes() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_writes;
  }

 protected:
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (n > 0) m_writes.emplace_back(s, static_cast<std::size_t>(n));
    return n;
  }
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_writes.emplace_back(1, traits_type::to_char_type(c));
    return c;
  }

 private:
  std::mutex m_mutex;
  std::vector<std::string> m_writes;
  std::streambuf* m_was;
};

TEST(FailureCause, IsWhatTheLastLineGivesAfterItsText) {
  using tavolin::failure_cause;
  EXPECT_EQ(failure_cause("/a/size1/p.jpg: savejpeg fail, No space left on device\n"),
            "No space left on device");
  EXPECT_EQ(failure_cause("/a/b, c/p.jpg: svjdata save() fail, Is a directory\n"),
            "Is a directory");
  EXPECT_EQ(failure_cause("first: x fail, one\n/a/size1/p.jpg: No such file or directory\n\n"),
            "No such file or directory");
  EXPECT_EQ(failure_cause("no cause at all\n"), "");

  std::ostringstream log;
  EXPECT_TRUE(tavolin::run_step(log, "/a", "quiet", [](std::ostream&) { return true; }));
  EXPECT_FALSE(tavolin::run_step(log, "/a", "told", [](std::ostream& lines) {
    lines << "/a/index.html: open error, Read-only file system\n";
    return false;
  }));
  EXPECT_FALSE(tavolin::run_step(log, "/a", "mute", [](std::ostream&) { return false; }));
  EXPECT_EQ(log.str(),
            "/a/index.html: open error, Read-only file system\n"
            "/a: told() fail, Read-only file system\n"
            "/a: mute() fail.\n");
}

// A failure line shows what a terminal would act on escaped, a backslash
// doubled, and other bytes (UTF-8 letters) as they are.
TEST(FailureLines, ControlCharactersOfTheirPiecesAreShownEscaped) {
  std::ostringstream log;
  libutils::fail_to(log, "a\\b\t\x1b[2J\r\xc2\x85\xc3\xa9.jpg", ": fail");
  EXPECT_EQ(log.str(), "a\\\\b\\t\\x1b[2J\\r\\xc2\\x85\xc3\xa9.jpg: fail\n");
}

// A level and a page that cannot be written (a directory stands under
// their names): each line of the import names its file or album and why.
TEST(FailureLines, ALevelAndAPageThatCannotBeWrittenAreNamedWithTheirCause) {
  enginetest::settings_guard settings;
  enginetest::set_level_settings(64, 80);
  enginetest::scratch_dir tmp;
  const std::string album = tmp / "trip";
  make_dirs(tmp / "card");
  make_dirs(album + "/txt");
  make_dirs(album + "/size1/p.jpg");
  make_dirs(album + "/index.html");
  ASSERT_TRUE(phototest::write_photo(tmp / "card/p.jpg", 160, 120, 1));
  sigc::signal<void, double> copying, shrinking, pages, zoom;
  std::ostringstream log;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(tavolin::makealbumwithrotate(tmp / "card", {files_t("p.jpg", 0)},
                                            path_t("", tmp.path(), "trip"), copying, shrinking,
                                            pages, zoom, log));
  const std::string err = testing::internal::GetCapturedStderr();
  const std::string cause = std::strerror(EISDIR);
  EXPECT_EQ(log.str(), album + "/size1/p.jpg: savejpeg fail, " + cause + "\n" + album +
                           "/original/p.jpg: shinkone() fail, " + cause + "\n" + album +
                           ": shrink() fail, " + cause + "\n" + album +
                           "/index.html: open error, " + cause + "\n" + album +
                           ": makehtml() fail, " + cause +
                           "\np.jpg: its sizes could not be written; the lines before tell "
                           "where.\n");
  EXPECT_NE(err.find(album + "/size1/p.jpg: svjdata save() fail, " + cause + "\n"),
            std::string::npos)
      << err;
}

// Photos cut short in their scans, made on several workers at once: each
// line on standard error names the file it is of and goes out whole in one
// write, which no other thread's can cut into. (Whether one would cut in
// is chance; the pieces are seen every time.)
TEST(FailureLines, LinesOfWorkersFailingAtOnceStayWholeAndNameTheirFile) {
  enginetest::settings_guard settings;
  enginetest::set_level_settings(64, 80);
  tavolin::set_level_workers(4);
  enginetest::scratch_dir tmp;
  make_dirs(tmp / "card");
  make_dirs(tmp / "trip/txt");
  ASSERT_TRUE(phototest::write_photo(tmp / "whole.jpg", 640, 480, 1));
  const std::string whole = enginetest::read_file(tmp / "whole.jpg");
  std::vector<files_t> files;
  for (int i = 0; i < 16; ++i) {
    files.emplace_back("p" + std::to_string(i) + ".jpg", 0);
    enginetest::write_file(tmp / ("card/" + files.back().name), whole.substr(0, whole.size() / 2));
  }
  sigc::signal<void, double> s;
  std::ostringstream log;
  std::vector<std::string> writes;
  {
    cerr_writes_t err;
    tavolin::makealbumwithrotate(tmp / "card", files, path_t("", tmp.path(), "trip"), s, s, s, s,
                                 log);
    writes = err.writes();
  }
  tavolin::set_level_workers(0);
  std::size_t count = 0;
  for (const std::string& write : writes) {
    EXPECT_EQ(write.back(), '\n') << "a line in pieces: \"" << write << "\"";
    std::istringstream lines(write);
    for (std::string line; std::getline(lines, line); ++count)
      EXPECT_EQ(line.rfind(tmp / "trip/", 0), 0u) << line;
  }
  EXPECT_GE(count, files.size());
}

}  // namespace
