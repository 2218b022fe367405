#pragma once
// Files that would share their pages or levels. An album names a photo's
// zoom pages, and a movie's levels and pages, after the file's name
// without its extension: two photos of one such name (IMG_0007.JPG and
// IMG_0007.jpg) would share their zoom pages, two movies (CLIP.MOV and
// CLIP.MP4) their levels and pages. A photo and a movie of one name (a
// phone's live photo) share nothing. The first file keeps the names; each
// later one is left out, and costs only itself.

#include <map>
#include <string>

#include "album/engine/album.h"

namespace tavolin {

class page_names_t {
 public:
  // The file that holds the pages and levels name would get, else ""
  // (they are free, or name's own), and name holds them from now on.
  std::string claim(const std::string& name);

 private:
  std::map<std::string, std::string> m_photos;  // page name stem -> photo
  std::map<std::string, std::string> m_movies;  // level file name -> movie
};

// Why name is left out for holder, for the user after name: "its movie
// would have the same name as CLIP.MOV's" or "its zoom pages would have
// the same names as IMG_0007.JPG's".
std::string clash_reason(const std::string& name, const std::string& holder);

// The files of the album's "original" that are left out, each with the
// file that holds its names. A photo on the pages (with its thumbnail)
// comes before one that is not, else the listing's order decides. held,
// when given, gets the names the album's files hold.
std::map<std::string, std::string> left_out_files(const path_t& path, page_names_t* held = nullptr);

}  // namespace tavolin
