// The BMP readers and writer: BMP Suite against ImageMagick, forged
// headers, and round trips.
#include <cstring>
#include <sstream>

#include "image/imageutil.h"
#include "viewer/graphics/image_object.h"
#include "viewer/graphics/loader_bmp.h"
#include "viewer/graphics/tests/graphics_test_support.h"

namespace {

using namespace libgr;
using grtest::bytes_t;

// Uncompressed BMPs of 1 to 8 bits with a palette, and true colour.
const char* const in_scope[] = {
    "pal1.bmp",   "pal1bg.bmp",   "pal1wb.bmp",   "pal4.bmp",          "pal4gs.bmp",
    "pal8.bmp",   "pal8-0.bmp",   "pal8gs.bmp",   "pal8nonsquare.bmp", "pal8topdown.bmp",
    "pal8v4.bmp", "pal8v5.bmp",   "pal8w124.bmp", "pal8w125.bmp",      "pal8w126.bmp",
    "rgb24.bmp",  "rgb24pal.bmp", "rgb32.bmp",
};
// Run-length coded, bit fields, 16 bits and the OS/2 header.
const char* const out_of_scope[] = {
    "pal4rle.bmp",      "pal8rle.bmp",    "pal8os2.bmp", "rgb16.bmp",      "rgb16-565.bmp",
    "rgb16-565pal.bmp", "rgb16bfdef.bmp", "rgb32bf.bmp", "rgb32bfdef.bmp",
};

// Loads through image_bmp2_t, the reader the tests call mapped; its result is the load's.
bool load_mapped(image2d_t& image, const std::string& path) {
  image_bmp2_t object;
  return object.load(image, path.c_str());
}

// Each in-scope suite file must give the same 16-bit RGBA pixels as ImageMagick's decoding. The
// whole test is skipped without ImageMagick.
TEST(BmpSuite, InScopeFilesHaveTheirReferencePixels) {
  if (!grtest::have_imagemagick()) GTEST_SKIP() << "no ImageMagick";
  grtest::scratch_t scratch;
  for (const char* name : in_scope) {
    SCOPED_TRACE(name);
    const std::string path = grtest::data_file(std::string("bmpsuite/g/") + name);
    image2d_t image;
    ASSERT_TRUE(load_mapped(image, path));
    EXPECT_TRUE(grtest::same_pixels(grtest::rgba16(image),
                                    grtest::imagemagick_rgba16(path, scratch / "ref.rgba"), false));
  }
}

// The stream reader gives a palette file as grey indices with no palette. So the mapped result is
// relabelled GRAYSCALE and its palette dropped before the pixels are compared; true-colour files
// are compared as they are.
TEST(BmpSuite, StreamReaderGivesTheIndicesAndColoursOfTheMappedOne) {
  for (const char* name : {"pal4.bmp", "pal8.bmp", "pal8topdown.bmp", "pal8v5.bmp", "rgb24.bmp"}) {
    SCOPED_TRACE(name);
    const std::string path = grtest::data_file(std::string("bmpsuite/g/") + name);
    image2d_t mapped, streamed;
    ASSERT_TRUE(load_mapped(mapped, path));
    image_bmp_t object;
    ASSERT_TRUE(object.load(streamed, path.c_str()));
    if (mapped.desc.format == IMAGE_FORMAT_INDEX) {
      EXPECT_EQ(streamed.desc.format, IMAGE_FORMAT_GRAYSCALE);
      // The colours-used count, at most 2 to the bits.
      EXPECT_GT(mapped.palette.size, 1u);
      // 1u << 4 is 16 for a 4-bit file and 1u << 8 is 256 otherwise.
      EXPECT_LE(mapped.palette.size, 1u << (streamed.desc.bits == IMAGE_BITS_4 ? 4 : 8));
      mapped.desc.format = IMAGE_FORMAT_GRAYSCALE;
      mapped.palette.clear();
    }
    EXPECT_EQ(grtest::rgba16(streamed), grtest::rgba16(mapped));
  }
}

// Gathers the out-of-scope g files plus every .bmp under b and q. Both readers must refuse the g
// ones. For every file, an image that either reader does produce must give exactly width * height
// * 4 channel values.
TEST(BmpSuite, OtherFilesAreRefusedOrReadWithinTheFile) {
  std::vector<std::string> names;
  for (const char* name : out_of_scope) names.push_back(std::string("g/") + name);
  for (std::string dir : {"b", "q"}) {
    for (const std::string& name : grtest::data_files("bmpsuite/" + dir, ".bmp")) {
      names.push_back(dir + "/" + name);
    }
  }
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::string path = grtest::data_file("bmpsuite/" + name);
    image2d_t a, b, c;
    // Refusal lines are captured and dropped so they do not fill the test output.
    testing::internal::CaptureStderr();
    bool mapped = load_mapped(a, path);
    image_bmp_t object;
    bool streamed = object.load(b, path.c_str());
    bool direct = BmpLoad(c, path.c_str(), IMAGE_FORMAT_BGR);
    testing::internal::GetCapturedStderr();
    if (name.compare(0, 2, "g/") == 0) {
      EXPECT_FALSE(mapped);
      EXPECT_FALSE(streamed);
    }
    // Every pixel of what was read lies inside its store (ASan would say).
    for (image2d_t* image : {&a, &b}) {
      // An image a refusal left at height 0 has nothing to check.
      if (image->height) {
        EXPECT_EQ(grtest::rgba16(*image).size(), uint64_t(image->width) * image->height * 4);
      }
    }
    (void)direct;
  }
}

TEST(BmpSuite, BadFilesAreRefused) {
  for (const char* name : {"badbitcount.bmp", "badwidth.bmp", "reallybig.bmp", "rletopdown.bmp",
                           "shortfile.bmp", "badplanes.bmp"}) {
    SCOPED_TRACE(name);
    image2d_t image;
    testing::internal::CaptureStderr();
    bool loaded = load_mapped(image, grtest::data_file(std::string("bmpsuite/b/") + name));
    testing::internal::GetCapturedStderr();
    // A wrong planes count harms nothing: the rows are read as they are.
    EXPECT_EQ(loaded, std::string(name) == "badplanes.bmp");
  }
}

// A BMP of the given layout: header_size bytes of information header,
// colours palette entries, then rows of bytes row_fill(r).
bytes_t make_bmp(int32_t width, int32_t height, uint16_t bits, uint32_t header_size = 40,
                 uint32_t colours = 0, uint32_t compression = 0) {
  // A negative height, for top-down rows, still gives |height| rows of bytes.
  uint64_t rows = static_cast<uint64_t>(height < 0 ? -int64_t(height) : height);
  // Rows are padded to 4 bytes: width 33 at 1 bit gives (33 + 31) / 32 * 4 = 8, and width 5 at 24
  // bits gives (120 + 31) / 32 * 4 = 16. A negative width counts as 0, so the file has no row
  // bytes.
  uint64_t rowbytes = ((uint64_t(width > 0 ? width : 0) * bits + 31) / 32) * 4;
  // Pixel offset is the 14-byte file header, the information header and 4 bytes per entry: 40
  // bytes and 256 colours give 1078.
  uint32_t offset = 14 + header_size + 4 * colours;
  bytes_t b(offset + rowbytes * rows, 0);
  auto put32 = [&](size_t at, uint32_t v) {
    // Fields are little-endian, low byte first.
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
  };
  b[0] = 'B';
  b[1] = 'M';
  put32(2, static_cast<uint32_t>(b.size()));
  put32(10, offset);
  put32(14, header_size);
  put32(18, static_cast<uint32_t>(width));
  put32(22, static_cast<uint32_t>(height));
  b[26] = 1;
  b[28] = static_cast<unsigned char>(bits);
  put32(30, compression);
  // Byte 46 is the colours-used field inside the information header.
  put32(46, colours);
  for (uint32_t i = 0; i < colours; ++i) {
    // Entry i holds blue i, green 2i and red 255 - i, so entry 3 is red 252, green 6, blue 3.
    b[14 + header_size + 4 * i] = static_cast<unsigned char>(i);          // blue
    b[14 + header_size + 4 * i + 1] = static_cast<unsigned char>(2 * i);  // green
    b[14 + header_size + 4 * i + 2] = static_cast<unsigned char>(255 - i);
  }
  // Each byte from the pixel offset on is its file offset times 7, mod 256. Neighbouring bytes
  // then always differ by 7, and offset 54 holds 122.
  for (uint64_t i = offset; i < b.size(); ++i) b[i] = static_cast<unsigned char>(i * 7);
  return b;
}

// Copies the bytes into a pixel store and loads them through bmpimage2_t as forged.bmp, so its
// messages start with that name. loaded reports load alone, telling a header refusal apart from
// one by convert.
bool mapped_bytes(image2d_t& image, const bytes_t& bytes, bool* loaded = nullptr) {
  pixel_store_t window;
  window.resize(bytes.size());
  if (!bytes.empty()) std::memcpy(window.begin(), bytes.data(), bytes.size());
  bmpimage2_t bmp;
  bmp.name = "forged.bmp";
  bool ok = bmp.load(window);
  if (loaded) *loaded = ok;
  return ok && convert(image, bmp);
}

bool streamed_bytes(image2d_t& image, const bytes_t& bytes) {
  std::istringstream is(std::string(bytes.begin(), bytes.end()));
  bmpimage_t bmp;
  return bmp.load(is) && convert(image, bmp);
}

// The mapped reader, the viewer's, tells each refusal in one line naming
// the file and why.
TEST(BmpHeader, ForgedHeadersAreRefusedByEveryReader) {
  struct forged_t {
    const char* label;
    bytes_t bytes;
    std::string why;
  };
  const std::string headers =
      "cannot be read, its headers are broken or of a form that is not read.";
  const std::string no_pixels = "cannot be read, it holds no pixels.";
  std::vector<forged_t> cases;
  // Each case spoils one thing in an otherwise sound file.
  bytes_t not_bm = make_bmp(4, 4, 8);
  not_bm[0] = 'X';
  cases.push_back({"not BM", not_bm, "cannot be read, not a BMP file."});
  cases.push_back({"width 0", make_bmp(0, 4, 24), no_pixels});
  cases.push_back({"negative width", make_bmp(-4, 4, 24), no_pixels});
  cases.push_back({"height 0", make_bmp(4, 0, 24), no_pixels});
  cases.push_back({"OS/2 header", make_bmp(4, 4, 24, 12), headers});
  cases.push_back({"depth 7", make_bmp(4, 4, 7), "cannot be read, 7 bits a pixel are not read."});
  cases.push_back(
      {"compressed", make_bmp(4, 4, 8, 40, 0, 1), "cannot be read, its pixels are compressed."});
  bytes_t too_large = make_bmp(4, 4, 1);
  too_large[20] = 0x10;  // 1M pixels wide
  too_large[23] = 0x04;  // 1K pixels high
  // Width 4 + 0x10 << 16 = 1048580 and height 4 + 0x04 << 8 = 1028. This expected line lacks the
  // "cannot be read" wording of the others.
  cases.push_back({"too large", too_large, "image too large, 1048580x1028 pixels."});
  bytes_t offset_inside = make_bmp(4, 4, 24);
  // Offset 20 points inside the 54 bytes of headers.
  offset_inside[10] = 20;
  cases.push_back({"pixels inside the headers", offset_inside, headers});
  bytes_t short_header = make_bmp(4, 4, 24);
  // 40 bytes end partway through the information header, which begins at byte 14.
  short_header.resize(40);
  cases.push_back({"cut in the header", short_header, "cannot be read, the file is cut short."});
  for (const forged_t& c : cases) {
    SCOPED_TRACE(c.label);
    image2d_t image;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(mapped_bytes(image, c.bytes));
    // The mapped reader must print exactly one line; the stream reader and BmpLoad are checked
    // only for refusing.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "forged.bmp: " + c.why + "\n");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(streamed_bytes(image, c.bytes));
    std::istringstream is(std::string(c.bytes.begin(), c.bytes.end()));
    EXPECT_FALSE(BmpLoad(image, is, IMAGE_FORMAT_RGB));
    testing::internal::GetCapturedStderr();
  }
}

TEST(BmpHeader, RowsPastTheFileAreNeverRead) {
  bytes_t b = make_bmp(10, 10, 24);
  b.resize(b.size() - 5);  // row 9 ends at byte 29, padded to 32
  image2d_t image;
  bool loaded = false;
  testing::internal::CaptureStderr();
  // The 27 bytes left of the last stored row cannot hold 30 bytes of pixels, so the mapped path
  // fails.
  EXPECT_FALSE(mapped_bytes(image, b, &loaded));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "forged.bmp: cannot be read, the file is cut short.\n");
  EXPECT_TRUE(loaded);  // the headers are sound; convert finds the rows short
  // The stream reader keeps what is there and zeroes the rest.
  ASSERT_TRUE(streamed_bytes(image, b));
  EXPECT_EQ(image.height, 10u);
  // Byte 29 of row 9 sits at file offset 54 + 9 * 32 + 29 = 371, which would hold 37; reading 0
  // shows the cut byte was zero-filled.
  EXPECT_EQ(image[9][29], 0);
  // Row 0, first in the file, was read whole; its first byte is 122.
  EXPECT_NE(image[0][0] | image[0][1] | image[0][2], 0);
}

// 5 pixels of 8 bits pad to 8 bytes a row after a 1078-byte offset. down holds the rows in reverse
// order under height -3, and each reader must give the same pixels for both files.
TEST(BmpHeader, TopDownRowsAreTurnedBottomUp) {
  bytes_t up = make_bmp(5, 3, 8, 40, 256);
  bytes_t down = up;
  const uint32_t offset = 14 + 40 + 1024;
  const size_t rowbytes = 8;
  for (int r = 0; r < 3; ++r) {
    std::memcpy(&down[offset + r * rowbytes], &up[offset + (2 - r) * rowbytes], rowbytes);
  }
  int32_t minus3 = -3;
  std::memcpy(&down[22], &minus3, 4);
  image2d_t a, b, c, d;
  ASSERT_TRUE(mapped_bytes(a, up));
  ASSERT_TRUE(mapped_bytes(b, down));
  EXPECT_EQ(b.height, 3u);
  EXPECT_EQ(grtest::rgba16(a), grtest::rgba16(b));
  ASSERT_TRUE(streamed_bytes(c, up));
  ASSERT_TRUE(streamed_bytes(d, down));
  EXPECT_EQ(grtest::rgba16(c), grtest::rgba16(d));
}

TEST(BmpHeader, PaletteFollowsLongerInformationHeaders) {
  for (uint32_t header : {40u, 108u, 124u}) {
    SCOPED_TRACE(header);
    image2d_t image;
    ASSERT_TRUE(mapped_bytes(image, make_bmp(4, 2, 8, header, 5)));
    EXPECT_EQ(image.desc.format, IMAGE_FORMAT_INDEX);
    ASSERT_EQ(image.palette.size, 5u);
    // 8-bit channels are widened by 257, so red 252 becomes 64764.
    EXPECT_EQ(image.palette.red[3], 252 * 257);
    EXPECT_EQ(image.palette.green[3], 6 * 257);
    EXPECT_EQ(image.palette.blue[3], 3 * 257);
  }
  // Without room for a table: grey values.
  image2d_t grey;
  ASSERT_TRUE(mapped_bytes(grey, make_bmp(4, 2, 8, 40, 0)));
  EXPECT_EQ(grey.desc.format, IMAGE_FORMAT_GRAYSCALE);
}

TEST(BmpHeader, LayoutsByDepth) {
  image2d_t image;
  // 1 bit, 33 pixels: 5 bytes of bits padded to 8.
  ASSERT_TRUE(streamed_bytes(image, make_bmp(33, 3, 1)));
  EXPECT_EQ(image.rowsize(), 8u);
  // 8 bytes times 3 rows.
  EXPECT_EQ(image.pixels.size(), 24u);
  // A 24-bit file with 4 palette entries still gives BGR and no palette.
  ASSERT_TRUE(mapped_bytes(image, make_bmp(3, 3, 24, 40, 4)));
  EXPECT_EQ(image.desc.format, IMAGE_FORMAT_BGR);
  EXPECT_EQ(image.palette.size, 0u);
  // 32 bits: BGRA from the mapped reader, refused by the stream reader.
  ASSERT_TRUE(mapped_bytes(image, make_bmp(3, 3, 32)));
  EXPECT_EQ(image.desc.format, IMAGE_FORMAT_BGRA);
  EXPECT_FALSE(streamed_bytes(image, make_bmp(3, 3, 32)));
  // Compressed: the headers load, convert refuses.
  bool loaded = false;
  EXPECT_FALSE(mapped_bytes(image, make_bmp(4, 4, 8, 40, 256, 1), &loaded));
  EXPECT_TRUE(loaded);
  EXPECT_FALSE(streamed_bytes(image, make_bmp(4, 4, 8, 40, 256, 1)));
}

// Asking BmpLoad for RGB reorders the file's BGR bytes. Equal rgba16 output shows only the byte
// order changed.
TEST(BmpLoad, TurnsTrueColourIntoRgbOrder) {
  bytes_t b = make_bmp(3, 2, 24);
  image2d_t bgr, rgb;
  ASSERT_TRUE(mapped_bytes(bgr, b));
  std::istringstream is(std::string(b.begin(), b.end()));
  ASSERT_TRUE(BmpLoad(rgb, is, IMAGE_FORMAT_RGB));
  EXPECT_EQ(rgb.desc, image_desc_t(IMAGE_FORMAT_RGB, IMAGE_TYPE_UINT, IMAGE_BITS_8));
  EXPECT_EQ(grtest::rgba16(rgb), grtest::rgba16(bgr));
}

TEST(BmpLoad, RefusesALabelThatDoesNotFitTheRows) {
  // Found by the fuzzer: a 1-bit file labelled RGB claimed 24 times the
  // bytes that were read.
  image2d_t image;
  EXPECT_FALSE(BmpLoad(image,
                       grtest::data_file("regress/bmpload_label_wider_than_rows.bmp").c_str(),
                       IMAGE_FORMAT_RGB));
  bytes_t b = make_bmp(5, 2, 24);
  std::istringstream is(std::string(b.begin(), b.end()));
  // Grey would claim fewer bytes a pixel than a 24-bit file's rows hold, so it is refused. A fresh
  // stream is needed for BGR because the first try consumed the bytes.
  EXPECT_FALSE(BmpLoad(image, is, IMAGE_FORMAT_GRAYSCALE));
  std::istringstream again(std::string(b.begin(), b.end()));
  EXPECT_TRUE(BmpLoad(image, again, IMAGE_FORMAT_BGR));
}

TEST(BmpSave, WritesTrueColourAndGreyFilesOthersRead) {
  grtest::scratch_t scratch;
  for (e_image_format_t format : {IMAGE_FORMAT_BGR, IMAGE_FORMAT_GRAYSCALE}) {
    SCOPED_TRACE(format);
    const std::string path = scratch / "out.bmp";
    image2d_t image = grtest::pattern(format, IMAGE_BITS_8, 7, 5, 40, 9);
    image_bmp_t writer;
    ASSERT_TRUE(writer.save(image, path.c_str()));
    bytes_t file = grtest::read_file(path);
    // Width 7 pads to 8 bytes a row for grey and 21 to 24 for BGR, over 5 rows. A grey file also
    // carries a 1024-byte palette after its 54 bytes of headers.
    const bool grey = format == IMAGE_FORMAT_GRAYSCALE;
    const uint32_t offset = grey ? 54 + 1024 : 54;
    EXPECT_EQ(file.size(), offset + 5 * (grey ? 8u : 24u));
    // Only the low byte of the offset is checked: 1078 & 0xFF is 54.
    EXPECT_EQ(file[10], offset & 0xFF);
    EXPECT_EQ(file[28], grey ? 8 : 24);
    EXPECT_EQ(file[38], 72);
    image2d_t back;
    image_bmp_t reader;
    ASSERT_TRUE(reader.load(back, path.c_str()));
    EXPECT_EQ(back.desc, image.desc);
    EXPECT_EQ(grtest::rgba16(back), grtest::rgba16(image));
    if (grtest::have_imagemagick()) {
      EXPECT_TRUE(grtest::same_pixels(grtest::imagemagick_rgba16(path, scratch / "ref.rgba"),
                                      grtest::rgba16(image), false));
    }
  }
}

TEST(BmpSave, CopiesWindowRowsAndRefusesOtherLayouts) {
  grtest::scratch_t scratch;
  image2d_t big = grtest::pattern(IMAGE_FORMAT_BGR, IMAGE_BITS_8, 9, 9, 40, 9), part;
  // A window's rows must save as its own pixels and read back the same.
  ASSERT_TRUE(makewindow(part, big, 1, 2, 5, 4));
  image_bmp_t object;
  ASSERT_TRUE(object.save(part, (scratch / "part.bmp").c_str()));
  image2d_t back;
  ASSERT_TRUE(object.load(back, (scratch / "part.bmp").c_str()));
  EXPECT_EQ(grtest::rgba16(back), grtest::rgba16(part));

  image2d_t rgb = grtest::pattern(IMAGE_FORMAT_RGB, IMAGE_BITS_8, 4, 4, 40, 9);
  testing::internal::CaptureStderr();
  // RGB is refused with the converter's one line.
  EXPECT_FALSE(object.save(rgb, (scratch / "rgb.bmp").c_str()));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "convert(to bmp): not supported format.\n");
  image_bmp2_t mapped;
  // The mapped reader's writer refuses this image and must create no file.
  EXPECT_FALSE(mapped.save(part, (scratch / "mapped.bmp").c_str()));
  EXPECT_FALSE(std::filesystem::exists(scratch / "mapped.bmp"));
}

}  // namespace
