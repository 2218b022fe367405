// The TGA reader and writer: the conformance images and the ftrvxmtrx set
// against ImageMagick, forged headers and round trips.
#include <sstream>
#include <string>
#include <vector>

#include "image/imageutil.h"
#include "viewer/graphics/image_object.h"
#include "viewer/graphics/loader_tga.h"
#include "viewer/graphics/tests/graphics_test_support.h"

namespace {

using namespace libgr;
using grtest::bytes_t;

TEST(TgaFiles, UncompressedFilesHaveTheirReferencePixels) {
  if (!grtest::have_imagemagick()) GTEST_SKIP() << "no ImageMagick";
  grtest::scratch_t scratch;
  struct expected_t {
    const char* name;
    e_image_format_t format;
  } files[] = {
      {"ucm8.tga", IMAGE_FORMAT_INDEX},
      {"utc16.tga", IMAGE_FORMAT_BGRA},
      {"utc24.tga", IMAGE_FORMAT_BGR},
      {"utc32.tga", IMAGE_FORMAT_BGRA},
      {"rgb24_top_left.tga", IMAGE_FORMAT_BGR},
      {"rgb24_top_left_colormap.tga", IMAGE_FORMAT_INDEX},
      {"rgb32_bottom_left.tga", IMAGE_FORMAT_BGRA},
  };
  for (const expected_t& e : files) {
    SCOPED_TRACE(e.name);
    const std::string path = grtest::data_file(std::string("tga/") + e.name);
    image2d_t image;
    image_tga_t object;
    ASSERT_TRUE(object.load(image, path.c_str()));
    EXPECT_EQ(image.desc.format, e.format);
    // This must be zero for every file here, the top-left ones included.
    EXPECT_EQ(object.rightrotatecount, 0u);
    // 5-bit channels and colour-map entries compare at 8 bits.
    EXPECT_TRUE(grtest::same_pixels(
        grtest::rgba16(image), grtest::imagemagick_rgba16(path, scratch / "ref.rgba"),
        e.format == IMAGE_FORMAT_BGRA && image.desc.bits == IMAGE_BITS_8, true));
  }
}

TEST(TgaFiles, RunLengthAndGreyTypesAreRefused) {
  // Both grey files (ubw8, monochrome) and run-length files are refused, colour-mapped or not.
  for (const char* name :
       {"cbw8.tga", "ccm8.tga", "ctc24.tga", "ubw8.tga", "monochrome8_bottom_left.tga",
        "monochrome16_top_left.tga", "monochrome8_bottom_left_rle.tga", "rgb24_bottom_left_rle.tga",
        "rgb32_top_left_rle.tga", "rgb32_top_left_rle_colormap.tga"}) {
    SCOPED_TRACE(name);
    image2d_t image;
    image_tga_t object;
    EXPECT_FALSE(object.load(image, grtest::data_file(std::string("tga/") + name).c_str()));
  }
}

bytes_t make_tga(uint16_t width, uint16_t height, uint8_t depth, uint8_t type = 2,
                 uint8_t descriptor = 0) {
  // These are the 18 header bytes of a TGA file with no ID field and no colour map. Type 2 is
  // uncompressed true-colour.
  bytes_t b(18, 0);
  b[2] = type;
  // Width and height are little-endian 16-bit fields.
  b[12] = static_cast<unsigned char>(width);
  b[13] = static_cast<unsigned char>(width >> 8);
  b[14] = static_cast<unsigned char>(height);
  b[15] = static_cast<unsigned char>(height >> 8);
  b[16] = depth;
  // In the descriptor, bit 0x20 marks a top-left origin and bit 0x10 marks right-to-left rows.
  b[17] = descriptor;
  // The product is taken in 64 bits. Byte i is i * 11 mod 256, so a sample's value shows where it
  // came from.
  for (uint64_t i = 0; i < uint64_t(width) * height * depth / 8; ++i) {
    b.push_back(static_cast<unsigned char>(i * 11));
  }
  return b;
}

const char* const forged_name = "forged.tga";

bool load_bytes(image2d_t& image, const bytes_t& bytes) {
  std::istringstream is(std::string(bytes.begin(), bytes.end()));
  tgaimage_t tga;
  tga.name = forged_name;
  // convert runs only when reading succeeded. The name set above is what refusal messages print.
  return tga.load(is) && convert(image, tga);
}

TEST(TgaRead, RowsAreUnpaddedInTheFile) {
  // 3 pixels of 24 bits: 9 bytes a row in the file, 12 in memory.
  bytes_t b = make_tga(3, 2, 24);
  // The file is the 18-byte header plus 3 * 2 * 3 = 18 pixel bytes.
  ASSERT_EQ(b.size(), 18u + 18u);
  image2d_t image;
  ASSERT_TRUE(load_bytes(image, b));
  // In memory a row is padded from 9 bytes to 12.
  EXPECT_EQ(image.rowsize(), 12u);
  // The second row starts with file byte 9, which is 99, so the reader did not skip padding after
  // the first row's 9 bytes.
  EXPECT_EQ(image[1][0], static_cast<unsigned char>(9 * 11));
  // One byte short: refused.
  b.pop_back();
  EXPECT_FALSE(load_bytes(image, b));
}

TEST(TgaRead, TopLeftOriginIsTurned) {
  bytes_t up = make_tga(4, 3, 32, 2, 0);
  bytes_t down = up;
  // 0x20 declares the top-left origin. Each row is 4 * 32 / 8 = 16 bytes, and row r of down takes
  // row 2 - r of up, so both files hold the same picture.
  down[17] = 0x20;
  for (int r = 0; r < 3; ++r) {
    std::copy(up.begin() + 18 + (2 - r) * 16, up.begin() + 18 + (3 - r) * 16,
              down.begin() + 18 + r * 16);
  }
  image2d_t a, b;
  ASSERT_TRUE(load_bytes(a, up));
  ASSERT_TRUE(load_bytes(b, down));
  EXPECT_EQ(grtest::rgba16(a), grtest::rgba16(b));
}

// Each refusal is one line naming the file and why.
TEST(TgaRead, ForgedHeadersAreRefusedWithWhy) {
  struct forged_t {
    const char* label;
    bytes_t bytes;
    std::string why;
  };
  // Each expected text follows "forged.tga: ". The "header only" case has 10 bytes, fewer than the
  // 18 of a header.
  std::vector<forged_t> cases = {
      {"type 3", make_tga(4, 4, 8, 3), "cannot be read, TGA image type 3 is not read."},
      {"type 10", make_tga(4, 4, 24, 10), "cannot be read, TGA image type 10 is not read."},
      {"right to left", make_tga(4, 4, 24, 2, 0x10),
       "cannot be read, right-to-left rows are not read."},
      {"depth 12", make_tga(4, 4, 12), "cannot be read, 12 bits a pixel are not read."},
      {"width 0", make_tga(0, 4, 24), "cannot be read, it holds no pixels."},
      {"colour map without map", make_tga(4, 4, 8, 1),
       "cannot be read, its colour map is missing or of a form that is not read."},
      {"header only", bytes_t(10, 0), "cannot be read, the file is cut short."},
  };
  bytes_t map_past_end = make_tga(2, 2, 8, 1);
  // Colour map type 1 with length 255 (bytes 5-6) of 24-bit entries needs 765 bytes. The file has
  // only 4 bytes after the header.
  map_past_end[1] = 1;
  map_past_end[5] = 0xFF;  // 255 entries
  map_past_end[7] = 24;
  cases.push_back(
      {"colour map past the end", map_past_end, "cannot be read, the file is cut short."});
  bytes_t huge = make_tga(2, 2, 32);
  // The file claims 65535 × 65535 pixels but holds 16 pixel bytes. The message expected is "too
  // large" and not "cut short", so the size is checked before the data.
  huge[12] = huge[13] = huge[14] = huge[15] = 0xFF;
  cases.push_back({"too large", huge, "image too large, 65535x65535 pixels."});
  for (const forged_t& c : cases) {
    SCOPED_TRACE(c.label);
    image2d_t image;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(load_bytes(image, c.bytes));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), forged_name + (": " + c.why + "\n"));
  }
}

TEST(TgaRead, ColourMapBecomesThePalette) {
  bytes_t b = make_tga(2, 1, 8, 1);
  b[1] = 1;
  // Bytes 3-4 are the index of the first map entry, so a pixel value of v selects entry v - 10.
  b[3] = 10;  // first entry 10
  b[5] = 2;   // two entries
  b[7] = 24;
  const unsigned char map[] = {1, 2, 3, 4, 5, 6};
  // The map sits between the header and the pixels, so pixel data starts at 18 + 6 = 24.
  b.insert(b.begin() + 18, map, map + 6);
  b[24] = 11;  // pixel 0: entry 1
  b[25] = 3;   // pixel 1: not in the map
  image2d_t image;
  ASSERT_TRUE(load_bytes(image, b));
  ASSERT_EQ(image.desc.format, IMAGE_FORMAT_INDEX);
  std::vector<uint16_t> rgba = grtest::rgba16(image);
  // Pixel 0 is 11 and so selects entry 1, bytes 4, 5, 6. These are stored blue, green, red, so red
  // is 6 × 257.
  EXPECT_EQ(rgba[0], 6 * 257);
  EXPECT_EQ(rgba[1], 5 * 257);
  EXPECT_EQ(rgba[2], 4 * 257);
  // rgba[4] is pixel 1's red. Value 3 is below the first entry, so it reads as black.
  EXPECT_EQ(rgba[4], 0);
}

TEST(TgaSave, RoundTripsAndOthersReadWhatIsWritten) {
  grtest::scratch_t scratch;
  const std::string path = scratch / "out.tga";
  struct layout_t {
    e_image_format_t format;
    e_image_bits_t bits;
    uint8_t depth;
  } layouts[] = {
      {IMAGE_FORMAT_RGB, IMAGE_BITS_8, 24},      {IMAGE_FORMAT_BGR, IMAGE_BITS_8, 24},
      {IMAGE_FORMAT_RGBA, IMAGE_BITS_8, 32},     {IMAGE_FORMAT_BGRA, IMAGE_BITS_8, 32},
      {IMAGE_FORMAT_GRAYSCALE, IMAGE_BITS_8, 8}, {IMAGE_FORMAT_BGRA, IMAGE_BITS_R5G5B5A1, 16},
  };
  for (const layout_t& l : layouts) {
    SCOPED_TRACE(testing::Message() << l.format << " " << l.bits);
    image2d_t image = grtest::pattern(l.format, l.bits, 5, 3, 40, 9, 1);
    const std::vector<uint16_t> before = grtest::rgba16(image);
    image_tga_t object;
    ASSERT_TRUE(object.save(image, path.c_str()));
    // Saving must leave the source pixels as they were, whatever conversion the writer does.
    EXPECT_EQ(grtest::rgba16(image), before);  // the image itself is not changed
    bytes_t file = grtest::read_file(path);
    // The file has no padding, colour map or footer. For 24 bits that is 18 + 5 * 3 * 3 = 63
    // bytes.
    EXPECT_EQ(file.size(), 18u + 5 * 3 * l.depth / 8);
    EXPECT_EQ(file[16], l.depth);
    image2d_t back;
    ASSERT_TRUE(object.load(back, path.c_str()));
    EXPECT_EQ(grtest::rgba16(back), before);
    // Grey files are not checked against ImageMagick. Alpha is compared only at 32 bits, and
    // 16-bit files compare at 5-bit precision.
    if (grtest::have_imagemagick() && l.depth != 8) {
      EXPECT_TRUE(grtest::same_pixels(grtest::imagemagick_rgba16(path, scratch / "ref.rgba"),
                                      before, l.depth == 32, l.depth == 16));
    }
  }
}

TEST(TgaSave, WindowsAndSizes) {
  grtest::scratch_t scratch;
  image2d_t big = grtest::pattern(IMAGE_FORMAT_BGR, IMAGE_BITS_8, 10, 10, 40, 9, 1), part;
  // The window is 4 wide and 6 high, and only its pixels are written.
  ASSERT_TRUE(makewindow(part, big, 3, 1, 4, 6));
  image_tga_t object;
  ASSERT_TRUE(object.save(part, (scratch / "part.tga").c_str()));
  image2d_t back;
  ASSERT_TRUE(object.load(back, (scratch / "part.tga").c_str()));
  EXPECT_EQ(grtest::rgba16(back), grtest::rgba16(part));
  // A side above 16 bits has no TGA form.
  image2d_t wide;
  wide.desc = image_desc_t(IMAGE_FORMAT_GRAYSCALE, IMAGE_TYPE_UINT, IMAGE_BITS_8);
  // 70000 does not fit the 16-bit width field, whose largest value is 65535.
  wide.width = 70000;
  wide.height = 1;
  ASSERT_TRUE(wide.allocate());
  testing::internal::CaptureStderr();
  EXPECT_FALSE(object.save(wide, (scratch / "wide.tga").c_str()));
  testing::internal::GetCapturedStderr();
  // The refusal must leave no file behind.
  EXPECT_FALSE(std::filesystem::exists(scratch / "wide.tga"));
  image2d_t index = grtest::pattern(IMAGE_FORMAT_INDEX, IMAGE_BITS_8, 2, 2, 40, 9, 1);
  // An index image built with no palette is refused as well.
  EXPECT_FALSE(object.save(index, (scratch / "index.tga").c_str()));
}

}  // namespace
