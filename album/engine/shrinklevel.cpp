// The level number of a photo, from its size against the shrink_size
// setting, and the directories and files of its levels.
#include <cerrno>
#include <iostream>
#include <string>
#include <vector>

#include "album/engine/global.h"
#include "album/engine/layout.h"
#include "album/engine/photolevels.h"
#include "album/engine/shrink.h"
#include "album/engine/util.h"
#include "image/halvings.h"
#include "image/loader_jpeg.h"
#include "utility/failure.h"

namespace tavolin {

// The loop runs to level + 1 inclusive, so level 0 gives size0, size1, thumb and level 2 gives
// size0 to size3, then thumb: level + 3 names.
std::vector<std::string> size_level_dirs(unsigned long level) {
  std::vector<std::string> dirs;
  for (unsigned long i = 0; i <= level + 1; ++i) dirs.push_back(size_dir(i));
  dirs.push_back(thumb_dir);
  return dirs;
}

// The levels are checked in the order of size_level_dirs, so the first such file is the lowest
// level's.
std::string level_not_a_file(const path_t& path, const std::string& name, unsigned long level) {
  for (const std::string& dir : size_level_dirs(level)) {
    const std::string file = file_in(path, dir, name);
    if (is_not_regular(file)) return file;
  }
  return "";
}

namespace {

// The header of a photo's bytes, its failure line on err.
bool head_of(libgr::jpeginfo_t& info, libgr::jpegdata_t& data, const std::string& file,
             std::ostream& err) {
  // The last libjpeg error is cleared first, so that any error left after analyze_markers is this
  // header's.
  libgr::forget_jpeg_error();
  if (info.analyze_markers(data)) return true;
  return libutils::fail_to(err, file, ": getshrinklevel() analyze_markers fail, ",
                           jpeg_cause(no_jpeg_header));
}

}  // namespace

unsigned long shrinklevel_of(unsigned long width, unsigned long height) {
  return libgr::halvings_to_fit(width, height, g_global.shrink_size.x, g_global.shrink_size.y);
}

// A failed read returns 0, which is also a real level number; read is false until the header has
// been parsed, so a caller can tell the two apart.
unsigned long getshrinklevel_to(const std::string& file, std::ostream& err, bool* read) {
  if (read) *read = false;
  libgr::jpegdata_t data;
  if (!data.load_head(file.c_str())) {
    // errno is saved at once, before fail_to or why_unreadable make calls that may change it.
    const int why = errno;
    libutils::fail_to(err, file, ": getshrinklevel() jpegdata load fail, ",
                      why_unreadable(file, why));
    return 0;
  }
  libgr::jpeginfo_t info;
  if (!head_of(info, data, file, err)) return 0;
  if (read) *read = true;
  return shrinklevel_of(info.width, info.height);
}

// For bytes already loaded: the header is parsed as above, with no read flag, and 0 on failure.
unsigned long getshrinklevel_to(libgr::jpegdata_t& data, const std::string& file,
                                std::ostream& err) {
  libgr::jpeginfo_t info;
  return head_of(info, data, file, err) ? shrinklevel_of(info.width, info.height) : 0;
}

unsigned long getshrinklevel(const std::string& file) { return getshrinklevel_to(file, std::cerr); }

// The name is taken from the album's "original" directory.
unsigned long getshrinklevel(const path_t& path, const std::string& name) {
  return getshrinklevel(file_in(path, original_dir, name));
}
}  // namespace tavolin
