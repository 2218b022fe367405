#include "album/engine/nameclash.h"

#include <sys/stat.h>

#include <list>
#include <vector>

#include "album/engine/diskentry.h"
#include "album/engine/ffmpeg.h"
#include "album/engine/layout.h"
#include "album/engine/shrink.h"
#include "album/engine/util.h"
#include "utility/futil.h"

namespace tavolin {

namespace {

// The stems of name's page names (html.h): a photo's pages are its name
// without extension, "_" and a number; a movie's are that name with "_1"
// or "_2", then "_" and a number. A page name holds one stem only (all
// before its last "_"), so two files share a page name only where they
// share a stem; two movies that share one share their levels too, which
// are named after the name without extension.
std::vector<std::string> page_stems(const std::string& name) {
  const std::string base = libutils::basename(name);
  if (is_photo_name(name)) return {base};
  if (is_movie_name(name)) return {base + "_1", base + "_2"};
  return {};
}

// Whether a file holds what the pages list it by: a photo its thumbnail,
// a movie its first level.
bool on_pages(const path_t& path, const std::string& name) {
  struct stat st;
  if (is_movie_name(name))
    return lstat(file_in(path, movie_dir(0), replace_extension(name, ".mp4")).c_str(), &st) == 0;
  return lstat(file_in(path, thumb_dir, name).c_str(), &st) == 0;
}

}  // namespace

std::string page_names_t::key(const std::string& text) const {
  return m_fold ? folded(text) : text;
}

std::string page_names_t::claim(const std::string& name) {
  const std::vector<std::string> stems = page_stems(name);
  for (const std::string& stem : stems) {
    const auto held = m_stems.find(key(stem));
    if (held != m_stems.end() && key(held->second) != key(name)) return held->second;
  }
  for (const std::string& stem : stems) m_stems.emplace(key(stem), name);
  return "";
}

std::string clash_reason(const std::string& name, const std::string& holder) {
  if (is_movie_name(name) && is_movie_name(holder))
    return "its movie would have the same name as " + holder + "'s";
  return "its zoom pages would have the same names as " + holder + "'s";
}

std::map<std::string, std::string> left_out_files(const path_t& path, page_names_t* held) {
  page_names_t own;
  page_names_t& names = held ? *held : own;
  const std::string original = file_in(path, original_dir, "");
  if (folds_case(original)) names.fold_case();
  std::list<std::string> listed;
  getregularfiles(listed, original);
  std::map<std::string, std::string> left;
  const auto claim = [&names, &left](const std::string& name) {
    const std::string holder = names.claim(name);
    if (!holder.empty()) left.emplace(name, holder);
  };
  std::list<std::string> unpaged;
  for (const std::string& name : listed) {
    if (!on_pages(path, name))
      unpaged.push_back(name);
    else
      claim(name);
  }
  for (const std::string& name : unpaged) claim(name);
  return left;
}

}  // namespace tavolin
