#include "album/engine/makealbum.h"

#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <set>

#include "album/engine/collectionedit.h"
#include "album/engine/entryname.h"
#include "album/engine/failed_files.h"
#include "album/engine/html.h"
#include "album/engine/layout.h"
#include "album/engine/nameclash.h"
#include "album/engine/photolevels.h"
#include "album/engine/safefile.h"
#include "album/engine/shrink.h"
#include "album/engine/util.h"
#include "utility/failure.h"
#include "utility/futil.h"

namespace tavolin {

namespace {

const char* const unfinished_copy_text =
    "an unfinished copy, empty: the album does not hold this camera file; import it again.";

// Whether path is a place for an album, an existing one with existing:
// its name one entry of a collection, so that nothing outside it is
// written.
bool has_album_dir(const path_t& path, bool existing, std::ostream& log) {
  if (path.album.empty()) return libutils::fail_to(log, path.album, ": album directory is empty.");
  std::string collection;
  path_t(path.root, path.middle, "").make(collection);
  const char* why =
      existing ? not_an_album(collection, path.album) : not_an_entry_place(collection, path.album);
  return !why || libutils::fail_to(log, below(collection, path.album), ": ", why);
}

// The album's directory, which each step's own line names.
std::string album_dir(const path_t& path) {
  std::string dir;
  path.make(dir);
  return dir;
}

bool write_pages(const path_t& path, sigc::signal<void, double>& pages,
                 sigc::signal<void, double>& zoom_pages, std::ostream& log) {
  const std::string album = album_dir(path);
  if (!run_step(log, album, "makehtml", [&](std::ostream& l) { return makehtml(path, pages, l); }))
    return false;
  // The movies' pages do not wait on a photo's.
  const bool photos = run_step(log, album, "makehtmlzoom",
                               [&](std::ostream& l) { return makehtmlzoom(path, zoom_pages, l); });
  const bool movies = run_step(log, album, "makehtmlffzoom", [&](std::ostream& l) {
    return makehtmlffzoom(path, zoom_pages, l);
  });
  return photos && movies;
}

// The files that got nothing, after the steps' lines.
bool tell_failed(const failed_files_t& failed, std::ostream& log) {
  failed.write(log);
  return failed.empty();
}

// The photos of files that stand in the album already and are given no
// turn: the copy skips them (it leaves out other bytes under their names), and
// their levels stay as an earlier import made them. The empty file a killed
// import left is no photo: the copy replaces it.
std::set<std::string> kept_photos(const std::vector<files_t>& files, const path_t& path) {
  std::set<std::string> kept;
  for (const files_t& file : files) {
    struct stat st;
    if (file.rotation == 0 && is_photo_name(file.name) &&
        lstat(file_in(path, original_dir, file.name).c_str(), &st) == 0 &&
        !(S_ISREG(st.st_mode) && st.st_size == 0))
      kept.insert(file.name);
  }
  return kept;
}

// files without those that get no levels: a file whose pages and levels
// another file of the album holds, which keeps what it has, and the empty
// file a killed import left under a camera file's name, which only the
// import can mend. Each goes to failed.
std::vector<files_t> without_left_out(const std::vector<files_t>& files, const path_t& path,
                                      failed_files_t& failed) {
  const std::map<std::string, std::string> left = left_out_files(path);
  std::vector<files_t> own;
  for (const files_t& file : files) {
    const auto holder = left.find(file.name);
    if (holder != left.end()) {
      libutils::error();
      failed.add(file.name, "no levels or pages of its own: " +
                                as_sentence(clash_reason(file.name, holder->second)));
    } else if (is_media_name(file.name) &&
               is_unfinished_copy(file_in(path, original_dir, file.name))) {
      libutils::error();
      failed.add(file.name, unfinished_copy_text);
    } else {
      own.push_back(file);
    }
  }
  return own;
}

}  // namespace

bool makealbumwithrotate(const std::string& from, const std::vector<files_t>& files,
                         const path_t& path, sigc::signal<void, double>& copying,
                         sigc::signal<void, double>& shrinking, sigc::signal<void, double>& pages,
                         sigc::signal<void, double>& zoom_pages, std::ostream& log) {
  if (!has_album_dir(path, false, log)) return false;
  const std::set<std::string> kept = kept_photos(files, path);
  failed_files_t failed;
  // A camera file that cannot be read, a FIFO or device among them, or a
  // name the album's disk cannot hold, costs only itself; a copy that
  // cannot be written (a full disk) ends the import.
  if (!run_step(log, album_dir(path), "copyfiles", [&](std::ostream& l) {
        return copyfiles(from, files, path, copying, l, failed);
      })) {
    failed.write(log);
    return false;
  }
  std::vector<files_t> copied = files;
  copied.erase(std::remove_if(copied.begin(), copied.end(),
                              [&failed](const files_t& f) { return failed.has(f.name); }),
               copied.end());
  // A camera file that cannot be read or converted gets no level, but the
  // album still gets its pages, which list it; the result tells of the
  // failure.
  const bool shrunk = run_step(log, album_dir(path), "shrink", [&](std::ostream& l) {
    return shrink_keeping(path, copied, kept, shrinking, l, &failed);
  });
  const bool written = write_pages(path, pages, zoom_pages, log);
  return tell_failed(failed, log) && shrunk && written;
}

bool updatealbum(const path_t& path, const std::vector<files_t>& files, sigc::signal<void, double>&,
                 sigc::signal<void, double>& shrinking, sigc::signal<void, double>& pages,
                 sigc::signal<void, double>& zoom_pages, std::ostream& log) {
  if (!has_album_dir(path, true, log)) return false;
  failed_files_t failed;
  const std::vector<files_t> own = without_left_out(files, path, failed);
  const bool shrunk = run_step(log, album_dir(path), "shrinkupdate", [&](std::ostream& l) {
    return shrinkupdate(path, own, shrinking, l, &failed);
  });
  const bool written = write_pages(path, pages, zoom_pages, log);
  return tell_failed(failed, log) && shrunk && written;
}

}  // namespace tavolin
