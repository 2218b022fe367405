// The real plimzev3 under the test display: its window, title and
// background, the keys that end it and the window manager's close, and
// what it says of a picture it cannot show.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "display_support.h"
#include "program_support.h"
#include "utility/tests/test_support.h"
#include "xclient.h"

namespace {

namespace fs = std::filesystem;
using viewertest::window_t;
using viewertest::XClient;

const std::string bin_dir = TEST_BIN_DIR;

std::vector<std::string> catalog_lines() {
  std::ifstream in(bin_dir + "/plimzev3.msg");
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A viewer with HOME in a scratch directory of its own.
struct scratch_home {
  utiltest::scratch_dir m_home;
};
class Viewer : private scratch_home, public viewertest::viewer_process {
 public:
  Viewer(const std::string& program, const std::vector<std::string>& args, bool with_display = true)
      : viewer_process(args, m_home.path(), program, with_display) {}
};

class Program : public ::testing::Test {
 protected:
  void SetUp() override {
    VIEWER_REQUIRE_DISPLAY();
    ASSERT_TRUE(m_x.ok());
    m_lines = catalog_lines();
    ASSERT_GE(m_lines.size(), 2u);
    m_photos = fs::canonical(m_dir.path()).string();
    utiltest::write_file(m_photos + "/a.jpg", "");
  }

  // Starts the viewer and waits for its window with the start-up title.
  window_t start(Viewer& viewer) {
    EXPECT_GT(viewer.pid(), 0);
    const window_t w = m_x.find(viewer.pid());
    EXPECT_NE(w, 0u) << "status " << viewer.wait(0).value_or(-1000) << ": " << viewer.error_text();
    if (w != 0) {
      EXPECT_EQ(m_x.wait_title(w, m_lines[0] + " - " + m_lines[1]),
                m_lines[0] + " - " + m_lines[1]);
    }
    return w;
  }

  // The key goes to the viewer's window itself rather than to whichever
  // window has the focus, so that tests running side by side on one
  // display cannot take each other's keys. The window goes and the process
  // ends well (its sanitizer reports included), however long a loaded
  // machine takes: how soon is a benchmark's matter.
  void key_ends_it(Viewer& viewer, window_t w, const char* key) {
    ASSERT_TRUE(m_x.send_key(w, key));
    EXPECT_TRUE(viewertest::wait_for([&] { return !m_x.exists(w); }))
        << key << " did not close the viewer";
    const std::optional<int> status = viewer.wait(viewertest::hang_seconds);
    ASSERT_TRUE(status.has_value()) << key << " did not end the viewer";
    EXPECT_EQ(*status, 0) << viewer.error_text();
    // On a fast machine a key's release reaches a window its press has
    // closed: the X error is counted, and the test goes on.
    const unsigned long errors = XClient::errors();
    m_x.send_key(w, key);
    EXPECT_GT(XClient::errors(), errors);
  }

  utiltest::scratch_dir m_dir;
  std::string m_photos;
  XClient m_x;
  std::vector<std::string> m_lines;
};

TEST_F(Program, OpensWithTitleAndBackgroundAndQEndsIt) {
  Viewer viewer("plimzev3", {m_photos});
  const window_t w = start(viewer);
  ASSERT_NE(w, 0u);
  // The scene clears to 18 % grey.
  unsigned long pixel = 0;
  viewertest::wait_for([&] { return (pixel = m_x.centre_pixel(w)) == 0x2e2e2e; });
  EXPECT_EQ(pixel, 0x2e2e2eu);
  key_ends_it(viewer, w, "q");
}

TEST_F(Program, EscapeEndsItStartedThroughTheLinkName) {
  // The album program starts plimzev3.lin; the catalog is still found.
  Viewer viewer("plimzev3.lin", {"-resizetype", "2", "-g", "+0+32", m_photos});
  const window_t w = start(viewer);
  ASSERT_NE(w, 0u);
  key_ends_it(viewer, w, "Escape");
}

TEST_F(Program, ClosingByTheWindowManagerEndsIt) {
  Viewer viewer("plimzev3", {m_photos + "/a.jpg"});
  const window_t w = start(viewer);
  ASSERT_NE(w, 0u);
  m_x.close(w);
  const std::optional<int> status = viewer.wait(viewertest::hang_seconds);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, 0) << viewer.error_text();
}

TEST_F(Program, WindowSizeAndPlaceFromTheOptions) {
  {
    Viewer viewer("plimzev3", {"-winsize", "320x240", "-g", "10x20", m_photos});
    const window_t w = start(viewer);
    ASSERT_NE(w, 0u);
    viewertest::window_geometry_t a;
    viewertest::wait_for([&] { return (a = m_x.attributes(w)).width == 320 && a.x == 10; });
    EXPECT_EQ(a.width, 320);
    EXPECT_EQ(a.height, 240);
    EXPECT_EQ(a.x, 10);
    EXPECT_EQ(a.y, 20);
    key_ends_it(viewer, w, "q");
  }
  {
    // A zero side would be an X error that kills the program: ignored,
    // the window keeps the size it was made with.
    Viewer viewer("plimzev3", {"-winsize", "0x0", m_photos});
    const window_t w = start(viewer);
    ASSERT_NE(w, 0u);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(m_x.attributes(w).width, 640);
    key_ends_it(viewer, w, "q");
  }
  {
    // Work-area mode: without a window manager the work area is the
    // whole screen.
    Viewer viewer("plimzev3", {"-wintype", "2", "-g", "10x20", m_photos});
    const window_t w = start(viewer);
    ASSERT_NE(w, 0u);
    const viewertest::window_geometry_t screen = m_x.attributes(m_x.root());
    viewertest::window_geometry_t a;
    viewertest::wait_for([&] { return (a = m_x.attributes(w)).width == screen.width && a.x == 0; });
    EXPECT_EQ(a.x, 0);
    EXPECT_EQ(a.y, 0);
    EXPECT_EQ(a.width, screen.width);
    EXPECT_EQ(a.height, screen.height);
    m_x.close(w);
    const std::optional<int> status = viewer.wait(viewertest::hang_seconds);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 0) << viewer.error_text();
  }
}

// Pictures of every reader it cannot show, for bad bytes, a format it
// does not read, a name that is no file or is gone: each named once on
// standard error with why, and the photo after them shown.
TEST_F(Program, PicturesItCannotShowAreNamedOnceWithWhy) {
  const std::string cmyk = m_photos + "/b.jpg", fifo = m_photos + "/c.jpg",
                    text_bmp = m_photos + "/e.bmp", rle_tga = m_photos + "/f.tga",
                    jpeg_png = m_photos + "/g.png", broken_png = m_photos + "/h.png",
                    gone = m_photos + "/i.jpg", shown = m_photos + "/j.jpg";
  ASSERT_TRUE(
      viewertest::capture({"convert", "-size", "40x30", "xc:red", "-colorspace", "CMYK", cmyk}));
  ASSERT_TRUE(viewertest::capture({"convert", "-size", "40x30", "xc:blue", shown}));
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_TRUE(utiltest::write_file(text_bmp, "not a picture\n"));
  // A run-length coded true-colour header, the rest of the file cut off.
  std::string tga(18, '\0');
  tga[2] = 10;
  tga[12] = tga[14] = 4;
  tga[16] = 24;
  ASSERT_TRUE(utiltest::write_file(rle_tga, tga));
  fs::copy_file(shown, jpeg_png);
  // A PNG whose header chunk fails its check sum.
  ASSERT_TRUE(viewertest::capture({"convert", "-size", "40x30", "xc:green", broken_png}));
  std::string png = utiltest::read_file(broken_png);
  constexpr std::size_t header_sum = 8 + 8 + 13;  // signature, chunk head, IHDR data
  ASSERT_GT(png.size(), header_sum);
  png[header_sum] = static_cast<char>(png[header_sum] ^ 0xFF);
  ASSERT_TRUE(utiltest::write_file(broken_png, png));

  const std::vector<std::pair<std::string, std::string>> told{
      {cmyk,
       "cannot be shown, its colours are stored as CMYK or in another form that is not "
       "read."},
      {fifo, "file open error, not a regular file"},
      {text_bmp, "cannot be read, not a BMP file."},
      {rle_tga, "cannot be read, TGA image type 10 is not read."},
      {jpeg_png, "cannot be read, not a PNG file."},
      {broken_png, "cannot be read, IHDR: CRC error."},
      {gone, "image file not found."},
  };
  std::vector<std::string> args;
  for (const auto& picture : told) args.push_back(picture.first);
  args.push_back(shown);
  Viewer viewer("plimzev3", args);
  const window_t w = m_x.find(viewer.pid());
  ASSERT_NE(w, 0u) << viewer.error_text();
  const std::string title = shown + " (8/8) - " + m_lines[0];
  EXPECT_EQ(m_x.wait_title(w, title), title);
  key_ends_it(viewer, w, "q");
  const std::string err = viewer.error_text();
  const auto lines_naming = [&err](const std::string& name) {
    std::size_t n = 0;
    for (std::size_t at = err.find(name + ": "); at != std::string::npos;
         at = err.find(name + ": ", at + 1))
      ++n;
    return n;
  };
  for (const auto& [name, why] : told) {
    EXPECT_NE(err.find(name + ": " + why + "\n"), std::string::npos) << err;
    EXPECT_EQ(lines_naming(name), 1u) << err;
  }
}

TEST(ProgramStart, WithoutADisplayGlfwInitFails) {
  Viewer viewer("plimzev3", {"."}, false);
  const std::optional<int> status = viewer.wait(viewertest::hang_seconds);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, 1);
  EXPECT_EQ(viewer.error_text(), "glfwInit() failed.\n");
}

TEST(ProgramStart, TheBuildPutsLinkAndCatalogBesideTheProgram) {
  EXPECT_EQ(fs::read_symlink(bin_dir + "/plimzev3.lin"), fs::path("plimzev3"));
  EXPECT_TRUE(fs::exists(bin_dir + "/plimzev3.msg"));
}

}  // namespace
