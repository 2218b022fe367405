/*
 * Finds albums in a directory tree: album_entries and best_albums list the starting
 * subdirectories, and hierar_albums goes depth first, recording each directory with an "original"
 * subdirectory as (middle, album) and descending into the other gathered, non-private
 * subdirectories. sort_albums then orders these references by album name, descending, and
 * load_albums loads one album_t for each.
 */
#include "album/engine/scan.h"

#include <sys/stat.h>

#include "album/engine/entryname.h"
#include "utility/futil.h"

namespace tavolin {

bool not_gathered(const std::string& name) {
  return is_passed_over(name) || name[0] == generated_dir_mark;
}

bool is_private(const std::string& dir) {
  struct stat st;
  // stat follows links, so a marker that is a symbolic link to nothing counts as absent.
  return stat(below(dir, below(txt_dir, secret_file)).c_str(), &st) == 0;
}

bool album_entries(std::list<std::string>& out, const std::string& dir) {
  if (!libutils::getdirs(out, dir)) return false;
  out.remove_if(
      [&](const std::string& name) { return not_gathered(name) || is_private(dir + "/" + name); });
  out.reverse();
  return true;
}

void hierar_albums(std::list<albumdir_t>& albums, const path_t& base,
                   const std::list<std::string>& names) {
  std::string middle;
  base.submake(middle);
  for (const std::string& name : names) {
    const path_t p(base.root, middle, name);
    std::string dir;
    p.make(dir);
    std::list<std::string> subs;
    libutils::getdirs(subs, dir);  // an unreadable directory counts as empty
    subs.reverse();
    std::list<std::string> kept;
    bool album = false;
    for (const std::string& sub : subs) {
      if (not_gathered(sub)) continue;
      if (sub == original_dir) {
        // Subdirectories that come after "original" in this order are never looked at.
        album = true;  // an album is never searched further
        break;
      }
      if (!is_private(dir + "/" + sub)) kept.push_back(sub);
    }
    if (album) {
      albums.emplace_back(p.middle, p.album);
    } else if (!kept.empty()) {
      hierar_albums(albums, p, kept);
    }
  }
}

bool best_albums(std::list<std::string>& out, const std::string& dir) {
  if (!libutils::getdirs(out, dir)) return false;
  out.remove_if(not_gathered);
  out.reverse();
  return true;
}

bool albumdirs_compare(const albumdir_t& a, const albumdir_t& b) { return a.second < b.second; }

void sort_albums(std::list<albumdir_t>& albums) {
  albums.sort(albumdirs_compare);
  // list::sort is stable, so after the reverse, references with equal album names also come in
  // reverse of their earlier order.
  albums.reverse();
}

void load_albums(std::list<album_t>& out, const path_t& base, const std::list<albumdir_t>& albums) {
  std::string root;
  base.make(root);
  for (const albumdir_t& ref : albums) {
    out.emplace_back();
    out.back().load(path_t(root, ref.first, ref.second));
  }
}

}  // namespace tavolin
