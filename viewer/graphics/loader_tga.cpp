// The TGA reader and writer.
#include "viewer/graphics/loader_tga.h"

#include <iostream>
#include <string>

#include "image/imageutil.h"
#include "utility/failure.h"
#include "utility/futil.h"
#include "utility/refvector.h"
#include "utility/regular_ifstream.h"
#include "utility/regular_ofstream.h"
#include "viewer/graphics/read_failure.h"

namespace libgr {

namespace {

// Bit 5 of the descriptor byte is set when the file's first row is the top one. load turns such
// rows bottom-up and then clears the bit, and convert(image, tga) refuses any object that still
// has it.
constexpr uint8_t top_left = 0x20;
// Bit 4 of the descriptor means pixels run right to left within a row. load and convert(image,
// tga) both refuse it, and nothing here mirrors a row.
constexpr uint8_t right_to_left = 0x10;
// The fixed part of a TGA file: 18 bytes, read and written as one block ahead of the ID field.
constexpr size_t header_size = 18;

// TGA words are little-endian whatever the host's order: bytes 0x34, 0x12 give 0x1234.
uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// Bytes one pixel or colour-map entry takes, rounded up: 8 bits give 1, 15 and 16 give 2, 24 give
// 3, 32 give 4.
uint64_t pixel_bytes(unsigned depth) { return (depth + 7) / 8; }

const char* const cut_short = "the file is cut short";

// Sizes out to n and fills it from the stream. n of 0 returns true without reading. After a short
// read, out still has n bytes with an unfilled tail, so only the result tells failure.
bool read_bytes(std::istream& is, std::vector<unsigned char>& out, size_t n) {
  out.resize(n);
  return n == 0 || is.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(n));
}

// One colour-map entry of 15, 16, 24 or 32 bits as 16-bit channels.
void map_entry(const unsigned char* p, unsigned bits, unsigned short& r, unsigned short& g,
               unsigned short& b) {
  // Entries of 15 and 16 bits are little-endian words of three 5-bit channels, red highest, and
  // the top bit is ignored. Each channel is scaled by 65535 / 31, so 31 gives 65535 and 16 gives
  // 33824.
  if (bits <= 16) {
    unsigned v = le16(p);
    r = static_cast<unsigned short>(((v >> 10) & 31) * 65535 / 31);
    g = static_cast<unsigned short>(((v >> 5) & 31) * 65535 / 31);
    b = static_cast<unsigned short>((v & 31) * 65535 / 31);
  } else {
    // Entries of 24 and 32 bits hold blue, green, red, and a fourth byte is ignored. Times 257
    // maps 255 to 65535 and 128 to 32896.
    b = static_cast<unsigned short>(p[0] * 257);
    g = static_cast<unsigned short>(p[1] * 257);
    r = static_cast<unsigned short>(p[2] * 257);
  }
}

}  // namespace

// name takes the caller's pointer before anything can fail, so every message from this load and
// from a later convert names the file; path must therefore outlive those calls.
bool tgaimage_t::load(const char* path, libutils::android_app*) {
  libutils::regular_ifstream is(path);
  name = path;
  if (!is) return libutils::fail(path, ": file open error, ", is.why());
  return load(is);
}

// Reads header, ID, colour map and rows in file order. pixels and row_stride are emptied first, so
// a failed load leaves no rows, although the header fields read so far stay set.
bool tgaimage_t::load(std::istream& is) {
  pixels.clear();
  row_stride = 0;
  unsigned char h[header_size];
  // Fewer than 18 bytes in the stream means the header itself is cut short.
  if (!is.read(reinterpret_cast<char*>(h), sizeof h)) return cannot_read(name, cut_short);
  id_length = h[0];
  colormap_type = h[1];
  image_type = h[2];
  colormap_first = le16(h + 3);
  colormap_length = le16(h + 5);
  colormap_entry_size = h[7];
  x_origin = le16(h + 8);
  y_origin = le16(h + 10);
  width = le16(h + 12);
  height = le16(h + 14);
  pixel_depth = h[16];
  descriptor = h[17];

  // Run-length coded files (types 9 to 11) among others.
  if (image_type != 1 && image_type != 2)
    return cannot_read(name, "TGA image type " + std::to_string(image_type) + " is not read");
  // Map type 1 is read even for a true-colour file; its bytes are kept in colormap, but convert
  // does not use them for type 2.
  if (colormap_type > 1)
    return cannot_read(name, "colour map type " + std::to_string(colormap_type) + " is not read");
  if (descriptor & right_to_left) return cannot_read(name, "right-to-left rows are not read");
  // Depths accepted for either image type; convert narrows type 1 to 8 bits.
  switch (pixel_depth) {
    case 8:
    case 15:
    case 16:
    case 24:
    case 32: break;
    default: return cannot_read(name, std::to_string(pixel_depth) + " bits a pixel are not read");
  }
  // Each side is 16 bits, so at most 65535. check_image_size applies the pixel limit and prints
  // its own line, so none is added here.
  if (width == 0 || height == 0) return cannot_read(name, "it holds no pixels");
  if (!check_image_size(name, width, height)) return false;  // told
  if (!read_bytes(is, id, id_length)) return cannot_read(name, cut_short);
  size_t map_bytes = 0;
  if (colormap_type) {
    // Map bytes are entries times rounded entry bytes: 256 entries of 24 bits give 768. An entry
    // size of 0 gives no bytes.
    map_bytes = size_t(colormap_length) * pixel_bytes(colormap_entry_size);
  }
  if (!read_bytes(is, colormap, map_bytes)) return cannot_read(name, cut_short);

  // The file's rows are not padded; memory rows are, to 4 bytes.
  const uint64_t file_row = uint64_t(width) * pixel_bytes(pixel_depth);
  const uint64_t stride = libutils::UpAlign<uint64_t>(file_row, 4);
  if (!pixels.resize(stride * height)) return cannot_read(name, "there is not enough memory");
  // With a top-left origin the k-th row in the file lands at height - 1 - k, so memory row 0 is
  // always the bottom. For height 3, file rows 0, 1, 2 go to 2, 1, 0.
  const bool flip = descriptor & top_left;
  for (uint64_t k = 0; k < height; ++k) {
    uint64_t r = flip ? height - 1 - k : k;
    // Each row is read straight into its place. The stride - file_row padding bytes after it are
    // not filled from the file.
    if (!is.read(reinterpret_cast<char*>(pixels.begin() + r * stride),
                 static_cast<std::streamsize>(file_row))) {
      // A partial image is not kept; row_stride stays 0 from the top of load.
      pixels.clear();
      return cannot_read(name, cut_short);
    }
  }
  // The rows are bottom-up now. Clearing the bit makes save write them bottom first under a
  // matching header, and lets convert accept the object.
  descriptor = static_cast<uint8_t>(descriptor & ~top_left);
  row_stride = stride;
  return true;
}

// False if the open, any write or the close fails.
bool tgaimage_t::save(const char* path, libutils::android_app*) {
  libutils::regular_ofstream os(path);  // a FIFO there would wait for a reader
  if (!os) return false;
  if (!save(os)) return false;
  // Closing flushes; a write that fails only at the flush shows up in fail() afterwards.
  os.close();
  return !os.fail();
}

// The header is built from the fields as they stand, after id_length, colormap_length and
// colormap_type are recomputed from the id and colormap vectors so they agree with the bytes that
// follow.
bool tgaimage_t::save(std::ostream& os) {
  const uint64_t file_row = uint64_t(width) * pixel_bytes(pixel_depth);
  // Rows before the last take row_stride bytes each and the last takes only file_row: height 3,
  // stride 16 and file_row 15 need 47 bytes. Height 0 writes a header alone.
  if (height && pixels.size() < (height - 1) * row_stride + file_row) {
    return false;
  }
  // id_length is one byte, so a longer ID cannot be described.
  if (id.size() > 255) return false;
  id_length = static_cast<uint8_t>(id.size());
  // The entry count comes from the map's bytes: 768 bytes of 24-bit entries give 256. With an
  // entry size of 0, colormap_length is left as it was.
  if (colormap_entry_size != 0) {
    colormap_length = static_cast<uint16_t>(colormap.size() / pixel_bytes(colormap_entry_size));
  }
  colormap_type = colormap.empty() ? 0 : 1;
  // The first two words go to bytes 3 to 6. Byte 7, the entry size, sits between them and the last
  // four words, which the loop puts at bytes 8 to 15 starting from index 2.
  const uint16_t words[] = {colormap_first, colormap_length, x_origin, y_origin, width, height};
  unsigned char h[header_size] = {id_length, colormap_type, image_type};
  h[3] = static_cast<unsigned char>(words[0]);
  h[4] = static_cast<unsigned char>(words[0] >> 8);
  h[5] = static_cast<unsigned char>(words[1]);
  h[6] = static_cast<unsigned char>(words[1] >> 8);
  h[7] = colormap_entry_size;
  for (int i = 2; i < 6; ++i) {
    h[8 + 2 * (i - 2)] = static_cast<unsigned char>(words[i]);
    h[9 + 2 * (i - 2)] = static_cast<unsigned char>(words[i] >> 8);
  }
  h[16] = pixel_depth;
  h[17] = descriptor;
  // These writes do not stop on an earlier failure; the row loop does, and the final fail() check
  // reports any of them.
  os.write(reinterpret_cast<const char*>(h), sizeof h);
  os.write(reinterpret_cast<const char*>(id.data()), static_cast<std::streamsize>(id.size()));
  os.write(reinterpret_cast<const char*>(colormap.data()),
           static_cast<std::streamsize>(colormap.size()));
  // Rows bottom first as memory holds them; a top-left file is written
  // from the top row.
  const bool flip = descriptor & top_left;
  for (uint64_t k = 0; k < height && os; ++k) {
    uint64_t r = flip ? height - 1 - k : k;
    os.write(reinterpret_cast<const char*>(pixels.begin() + r * row_stride),
             static_cast<std::streamsize>(file_row));
  }
  return !os.fail();
}

// Checks that the object looks as load leaves it: type 1 or 2, neither orientation bit set,
// row_stride equal to the row padded to 4 bytes, and enough bytes for every row. Only then does it
// build an image over those rows.
bool convert(image2d_t& image, const tgaimage_t& tga) {
  if ((tga.image_type != 1 && tga.image_type != 2) ||
      (tga.descriptor & (top_left | right_to_left))) {
    return cannot_read(tga.name, "its header is of a form that is not read");
  }
  // Grey 8 bits is the default and stays so for an 8-bit true-colour file.
  image_desc_t desc(IMAGE_FORMAT_GRAYSCALE, IMAGE_TYPE_UINT, IMAGE_BITS_8);
  palette_t palette;
  if (tga.image_type == 1) {
    // Indices are bytes: a palette of 256 entries, the ones the map does
    // not cover black.
    const unsigned entry = tga.colormap_entry_size;
    // A colour-mapped file needs 8-bit indices, a map present, an entry size of 15, 16, 24 or 32,
    // and every colormap_length entry actually stored.
    if (tga.pixel_depth != 8 || !tga.colormap_type ||
        (entry != 15 && entry != 16 && entry != 24 && entry != 32) ||
        tga.colormap.size() < tga.colormap_length * pixel_bytes(entry) || !palette.resize(256)) {
      return cannot_read(tga.name, "its colour map is missing or of a form that is not read");
    }
    for (unsigned i = 0; i < 256; ++i) {
      unsigned short r = 0, g = 0, b = 0;
      // Index i takes map entry i - colormap_first when it lies in [colormap_first, colormap_first
      // + colormap_length). With first 16 and length 4, indices 16 to 19 get colours and the rest
      // stay black; entries past index 255 are never looked at.
      if (i >= tga.colormap_first && i - tga.colormap_first < tga.colormap_length) {
        map_entry(tga.colormap.data() + (i - tga.colormap_first) * pixel_bytes(entry), entry, r, g,
                  b);
      }
      palette.red[i] = r;
      palette.green[i] = g;
      palette.blue[i] = b;
    }
    desc.format = IMAGE_FORMAT_INDEX;
  } else {
    switch (tga.pixel_depth) {
      case 8: break;
      case 15:
      // Pixels of 15 and 16 bits are both labelled BGRA R5G5B5A1, so the top bit of each word
      // takes the alpha place at either depth.
      case 16: desc = image_desc_t(IMAGE_FORMAT_BGRA, IMAGE_TYPE_UINT, IMAGE_BITS_R5G5B5A1); break;
      case 24: desc.format = IMAGE_FORMAT_BGR; break;
      case 32: desc.format = IMAGE_FORMAT_BGRA; break;
      default:
        return cannot_read(tga.name,
                           std::to_string(tga.pixel_depth) + " bits a pixel are not read");
    }
  }
  const uint64_t file_row = uint64_t(tga.width) * pixel_bytes(tga.pixel_depth);
  // This is the same padding rule load uses, so an object whose stride was set any other way is
  // refused. A zero side is refused here too.
  if (tga.width == 0 || tga.height == 0 ||
      tga.row_stride != libutils::UpAlign<uint64_t>(file_row, 4) ||
      tga.pixels.size() < tga.row_stride * tga.height) {
    return cannot_read(tga.name, "its rows do not match its header");
  }
  image.desc = desc;
  image.store = nullptr;  // rows padded to 4 bytes
  image.window = image_window2d_t();
  image.width = tga.width;
  image.height = tga.height;
  image.compressed = false;
  image.palette = palette;
  image.pixels = tga.pixels;
  return true;
}

bool convert(tgaimage_t& tga, const image2d_t& image) {
  if (image.compressed || image.desc.type != IMAGE_TYPE_UINT) return false;
  // s is a working copy. For RGB and RGBA, rgb2bgr fills it in BGR order from image, which is
  // never changed.
  image2d_t s(image);
  const e_image_format_t format = s.desc.format;
  const e_image_bits_t bits = s.desc.bits;
  uint8_t depth = 0;
  // 8-bit BGRA or RGBA gives depth 32, BGR or RGB 24, and grey 8. R5G5B5A1 in BGRA or RGBA gives
  // 16. Every other layout keeps 0 and is refused.
  if (bits == IMAGE_BITS_8) {
    if (format == IMAGE_FORMAT_BGRA || format == IMAGE_FORMAT_RGBA) depth = 32;
    if (format == IMAGE_FORMAT_BGR || format == IMAGE_FORMAT_RGB) depth = 24;
    if (format == IMAGE_FORMAT_GRAYSCALE) depth = 8;
  } else if (bits == IMAGE_BITS_R5G5B5A1 &&
             (format == IMAGE_FORMAT_BGRA || format == IMAGE_FORMAT_RGBA)) {
    depth = 16;
  }
  if (depth == 0) return false;
  if (s.width == 0 || s.height == 0 || s.width > 65535 || s.height > 65535) {
    libutils::error();
    std::cerr << "convert(to tga): image size not supported." << std::endl;
    return false;
  }
  // 16-bit RGBA is not reordered; its words go out as they are.
  if (depth != 16 && (format == IMAGE_FORMAT_RGB || format == IMAGE_FORMAT_RGBA)) {
    if (!rgb2bgr(s, image)) return false;
  }
  const uint64_t stride = s.rowsize();
  const uint64_t skip_bits = uint64_t(s.window.skip_pixels) * depth;
  // Offset of the window's first byte: whole skipped rows, plus skipped pixels times depth in
  // bits, over 8. Stride 16, 2 skipped rows and 3 skipped pixels at 24 bits give 32 + 9 = 41.
  const uint64_t first = s.window.skip_rows * stride + skip_bits / 8;
  const uint64_t file_row = uint64_t(s.width) * (depth / 8);
  // This is the last-row rule save uses, counted from first.
  if (s.pixels.size() < first + (s.height - 1) * stride + file_row) return false;
  // The TGA's rows begin at first inside s's store and keep the image's stride; save writes only
  // file_row bytes from each.
  tga.pixels.setwindow(s.pixels, first, pixel_store_t::whole);
  tga.row_stride = stride;
  tga.id.clear();
  tga.colormap.clear();
  tga.id_length = 0;
  tga.colormap_type = 0;
  tga.image_type = 2;
  tga.colormap_first = 0;
  tga.colormap_length = 0;
  tga.colormap_entry_size = 0;
  tga.x_origin = 0;
  tga.y_origin = 0;
  tga.width = static_cast<uint16_t>(s.width);
  tga.height = static_cast<uint16_t>(s.height);
  tga.pixel_depth = depth;
  // The low four bits of the descriptor give the alpha bits of a pixel: 8 for 32-bit BGRA, 1 for
  // R5G5B5A1, 0 otherwise. The origin bits stay clear, which matches bottom-up rows.
  tga.descriptor = depth == 32 ? 8 : depth == 16 ? 1 : 0;
  return true;
}

}  // namespace libgr
