/*
 * Feeds libpng from a std::istream and checks the opening PNG signature bytes of a stream or file,
 * telling each refusal through cannot_read or libutils::fail.
 */
#include "viewer/graphics/pngutil.h"

#include "utility/failure.h"
#include "viewer/graphics/read_failure.h"

namespace libgr {

void png_read(png_struct* png, unsigned char* data, png_size_t length) {
  std::istream* is = static_cast<std::istream*>(png_get_io_ptr(png));
  if (!is->read(reinterpret_cast<char*>(data), static_cast<std::streamsize>(length))) {
    // png_error does not return, so libpng never decodes bytes the stream did not supply.
    png_error(png, "the file is cut short");
  }
}

bool read_png_signature(std::istream& is, const char* name) {
  unsigned char bytes[png_signature_checked];
  is.read(reinterpret_cast<char*>(bytes), sizeof bytes);
  if (is.gcount() == sizeof bytes && png_sig_cmp(bytes, 0, sizeof bytes) == 0) return true;
  return cannot_read(name, "not a PNG file");
}

bool check_if_png(const char* path, libutils::regular_ifstream& stream) {
  if (!stream.open(path)) return libutils::fail(path, ": file open error, ", stream.why());
  if (read_png_signature(stream, path)) return true;
  // On a bad signature the stream is closed again; on success it is left open just past the
  // checked bytes.
  stream.close();
  return false;
}

}  // namespace libgr
