// Small pieces around libpng: the signature test and the read callback on
// an input stream.
#pragma once

#include <png.h>

#include <istream>

#include "utility/regular_ifstream.h"

namespace libgr {

// libpng's read callback: length bytes from the std::istream held as the
// I/O pointer. A stream that ends early raises libpng's error, so that a
// cut file never decodes from stale buffer bytes.
void png_read(png_struct* png, unsigned char* data, png_size_t length);

// The signature bytes read_png_signature() checks; the reader is told
// they are read.
constexpr int png_signature_checked = 4;
// Reads and tests the first signature bytes of is; false, with "NAME:
// cannot be read, not a PNG file." (name may be null), for a short or
// other file.
bool read_png_signature(std::istream& is, const char* name);

// Opens stream on path and tests the signature as read_png_signature(). A
// file that cannot be opened, or is no regular file, gives the error hook
// and "PATH: file open error, " with the reason.
bool check_if_png(const char* path, libutils::regular_ifstream& stream);

}  // namespace libgr
