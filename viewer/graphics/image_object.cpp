/*
 * Format objects that route a load or save to their format's reader and writer: BMP and TGA pass
 * through convert between the reader's structure and image2d_t, and PNG goes through loader_png
 * and saver_png. The JPEG load resets the turn count, decodes, reports a colour layout the decoder
 * refused silently, and then takes the turn count from the EXIF orientation in the APP1 marker.
 * The base class's load and save return false, and its pure virtual destructor still has a body.
 */
#include "viewer/graphics/image_object.h"

#include <cerrno>

#include "image/exif.h"
#include "image/imageutil.h"
#include "utility/failure.h"
#include "viewer/graphics/loader_png.h"
#include "viewer/graphics/loader_tga.h"
#include "viewer/graphics/read_failure.h"

namespace libgr {

bool image_object_t::load(image2d_t&, const char*) { return false; }
bool image_object_t::save(const image2d_t&, const char*) { return false; }
// A pure virtual destructor needs this body because every derived destructor calls it.
image_object_t::~image_object_t() {}

bool image_jpeg1_t::load(image2d_t& image, const char* path) {
  // A turn left from an earlier file must not turn this one.
  rightrotatecount = 0;
  if (!data.load(path, nullptr)) return open_failed(path, errno);
  // Clears the previous decode's error, so the check below sees only this file's.
  forget_jpeg_error();
  if (!info.decompress(image, data, 0, false, white3ub)) {
    // The decoder names the file and why itself, but for a colour layout
    // it refuses without a word.
    if (!last_jpeg_error_told() && !last_jpeg_error().empty())
      libutils::fail(path, ": cannot be shown, ", last_jpeg_error(), ".");
    return false;
  }
  // Without an APP1 marker, or when the EXIF does not parse, the load still succeeds with no turn.
  jpeg_bytes_t app1 = info.get_marker(jpeginfo_t::MARKER_APP1);
  if (!app1.empty()) {
    app1_marker_t exif;
    exif.set_app1_buffer(app1);
    if (exif.parse(path)) {
      const std::vector<uint16_t>& orientation = exif.tiff_header.tag_0th.orientation;
      if (!orientation.empty()) {
        // Only the first orientation value counts, mixed onto a start of zero turns.
        rightrotatecount = mixorientandrightrotatecount(0, orientation[0]);
      }
    }
  }
  return true;
}

bool image_jpeg1_t::save(const image2d_t& image, const char* path) {
  // The file is written only when compression succeeded.
  return info.compress(data, image, 95, true) && data.save(path, nullptr);
}

image_jpeg1_t::~image_jpeg1_t() {}

bool image_bmp_t::load(image2d_t& image, const char* path) {
  return bmp.load(path, nullptr) && convert(image, bmp);
}

bool image_bmp_t::save(const image2d_t& image, const char* path) {
  return convert(bmp, image) && bmp.save(path, nullptr);
}

image_bmp_t::~image_bmp_t() {}

bool image_bmp2_t::load(image2d_t& image, const char* path) {
  return bmp.load(path, nullptr) && convert(image, bmp);
}

image_bmp2_t::~image_bmp2_t() {}

bool image_png_t::load(image2d_t& image, const char* path) {
  return loader_png(image, path, nullptr);
}

bool image_png_t::save(const image2d_t& image, const char* path) {
  return saver_png(image, path, nullptr);
}

image_png_t::~image_png_t() {}

bool image_tga_t::load(image2d_t& image, const char* path) {
  // Unlike the BMP objects, the TGA reader lives only for this call.
  tgaimage_t tga;
  return tga.load(path, nullptr) && convert(image, tga);
}

bool image_tga_t::save(const image2d_t& image, const char* path) {
  tgaimage_t tga;
  return convert(tga, image) && tga.save(path, nullptr);
}

image_tga_t::~image_tga_t() {}

}  // namespace libgr
