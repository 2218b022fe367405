// albumtool subcommands over the size levels, the movie tools and the
// button pictures.
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "album/engine/entryname.h"
#include "album/engine/ffmpeg.h"
#include "album/engine/layout.h"
#include "album/engine/shrink.h"
#include "album/engine/tests/albumtool.h"
#include "album/engine/thumbnail.h"
#include "album/engine/util.h"
#include "utility/failure.h"

namespace {

using namespace tavolin;

// Prints the subcommand's usage line and returns 1 for the exit status.
int usage_error(const char* name, const char* usage) {
  std::cerr << "usage: albumtool " << name << " " << usage << std::endl;
  return 1;
}

// NAME or NAME@ROT, ROT the quarter turns to the right (0 to 3).
bool parse_files(std::vector<files_t>& files, int argc, char** argv) {
  for (int i = 0; i < argc; ++i) {
    std::string arg = argv[i];
    unsigned long rotation = 0;
    std::string::size_type at = arg.rfind('@');
    if (at != std::string::npos) {
      char* end = nullptr;
      rotation = std::strtoul(arg.c_str() + at + 1, &end, 10);
      if (end == arg.c_str() + at + 1 || *end != '\0' || rotation > 3) {
        std::cerr << arg << ": rotation must be 0 to 3." << std::endl;
        return false;
      }
      // Drops "@ROT" so that only the bare name is stored.
      arg.erase(at);
    }
    files.emplace_back(arg, rotation);
  }
  return true;
}

// The shrink step is the second bar of the progress window.
void print_shrink_progress(double value) { albumtool::print_progress(2, value); }

// Serves both shrink and update-levels; the album is checked before any name is parsed, and only
// shrink receives the log stream.
int levels_cmd(int argc, char** argv, bool update) {
  const char* usage = "ROOT ALBUM NAME[@ROT]...";
  if (argc < 4) return usage_error(argv[0], usage);
  if (albumtool::refused(below(argv[1], argv[2]), not_an_album(argv[1], argv[2]))) return 1;
  std::vector<files_t> files;
  // argv + 3 skips the subcommand, ROOT and ALBUM, leaving argc - 3 names.
  if (!parse_files(files, argc - 3, argv + 3)) return 1;
  // As the windows pass locations: the directory that holds the album in
  // middle, root empty.
  const path_t path("", argv[1], argv[2]);
  sigc::signal<void, double> progress;
  progress.connect(sigc::ptr_fun(print_shrink_progress));
  bool ok = update ? shrinkupdate(path, files, progress) : shrink(path, files, progress, std::cerr);
  return ok ? 0 : 1;
}

int shrink_cmd(int argc, char** argv) { return levels_cmd(argc, argv, false); }
int update_cmd(int argc, char** argv) { return levels_cmd(argc, argv, true); }

int level_cmd(int argc, char** argv) {
  if (argc != 2) return usage_error(argv[0], "FILE");
  // Prints the level getshrinklevel gives for FILE; the status is always 0.
  std::cout << getshrinklevel(std::string(argv[1])) << std::endl;
  return 0;
}

int identify_cmd(int argc, char** argv) {
  if (argc != 2) return usage_error(argv[0], "FILE");
  libgr::direction2ul_t size;
  std::string duration, stream;
  // ffidentify fills size, duration and stream; a zero width or height makes the status 1,
  // whatever the other two hold.
  ffidentify(argv[1], size, duration, stream);
  std::cout << "size " << size_text(size) << "\nduration " << duration << "\nstream " << stream
            << std::endl;
  return size.x != 0 && size.y != 0 ? 0 : 1;
}

int mpidentify_cmd(int argc, char** argv) {
  if (argc != 2) return usage_error(argv[0], "FILE");
  std::string duration, stream;
  mpidentify(argv[1], duration, stream);
  std::cout << "duration " << duration << "\nstream " << stream << std::endl;
  // Here only an empty stream makes the status 1.
  return stream.empty() ? 1 : 0;
}

int thumb_cmd(int argc, char** argv) {
  if (argc != 5) return usage_error(argv[0], "ROOT ALBUM NAME SCALE");
  if (albumtool::refused(below(argv[1], argv[2]), not_an_album(argv[1], argv[2]))) return 1;
  // NAME is checked before anything is loaded; the reason is printed after it.
  if (const char* why = not_a_file_name(argv[3])) {
    libutils::fail(argv[3], ": ", why);
    return 1;
  }
  libgr::image2d_t image;
  const path_t path("", argv[1], argv[2]);
  // SCALE goes through atoi, so text that is no number gives 0. On success the loaded image's size
  // is printed as WIDTHxHEIGHT.
  if (!load_scaled_thumbnail(image, path, argv[3], std::atoi(argv[4]))) return 1;
  std::cout << image.width << "x" << image.height << std::endl;
  return 0;
}

const bool registered =
    albumtool::register_command({"shrink", "ROOT ALBUM NAME[@ROT]...", shrink_cmd}) &&
    albumtool::register_command({"update-levels", "ROOT ALBUM NAME[@ROT]...", update_cmd}) &&
    albumtool::register_command({"level", "FILE", level_cmd}) &&
    albumtool::register_command({"identify", "FILE", identify_cmd}) &&
    albumtool::register_command({"mpidentify", "FILE", mpidentify_cmd}) &&
    albumtool::register_command({"thumb", "ROOT ALBUM NAME SCALE", thumb_cmd});

}  // namespace
