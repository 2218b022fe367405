#pragma once
// Files that would share their pages or levels. An album names a photo's
// zoom pages NAME_m.html and a movie's NAME_1_m.html and NAME_2_j.html,
// NAME the file's name without its extension, and a movie's levels after
// that name too: two photos of one such name (IMG_0007.JPG and
// IMG_0007.jpg) would share their zoom pages, two movies (CLIP.MOV and
// CLIP.MP4) their levels and pages, and a photo named after a movie with
// "_1" or "_2" (CLIP_1.JPG beside CLIP.MOV) its pages with the movie's. A
// photo and a movie of one name (a phone's live photo) share nothing. The
// first file keeps the names; each later one is left out, and costs only
// itself. On a disk where names that differ only in case are one name
// (exFAT, FAT), so are the page and level names: IMG_0007.JPG and
// img_0007.jpeg share them there.

#include <map>
#include <string>

#include "album/engine/album.h"

namespace tavolin {

class page_names_t {
 public:
  // The file that holds a page or level name that name would get, else ""
  // (they are free, or name's own), and name holds them from now on; a
  // file left out holds none.
  std::string claim(const std::string& name);
  // From now on, names that differ only in case are one name, as on the
  // album's disk; a name one with the holder's is name's own.
  void fold_case() { m_fold = true; }

 private:
  // The key of a stem or name: itself, or folded (diskentry.h) as the disk
  // compares names.
  std::string key(const std::string& text) const;

  std::map<std::string, std::string> m_stems;  // key of a page name stem -> file
  bool m_fold = false;
};

// Why name is left out for holder, for the user after name: "its movie
// would have the same name as CLIP.MOV's" (two movies) or "its zoom pages
// would have the same names as IMG_0007.JPG's".
std::string clash_reason(const std::string& name, const std::string& holder);

// The files of the album's "original" that are left out, each with the
// file that holds its names. A file on the pages (a photo with its
// thumbnail, a movie with its first level) comes before one that is not,
// else the listing's order decides. held, when given, gets the names the
// album's files hold, and folds case where the album's disk does.
std::map<std::string, std::string> left_out_files(const path_t& path, page_names_t* held = nullptr);

}  // namespace tavolin
