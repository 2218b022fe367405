#include "album/engine/nameclash.h"

#include <sys/stat.h>

#include <list>

#include "album/engine/ffmpeg.h"
#include "album/engine/layout.h"
#include "album/engine/shrink.h"
#include "album/engine/util.h"
#include "utility/futil.h"

namespace tavolin {

namespace {

std::string claim_in(std::map<std::string, std::string>& held, const std::string& key,
                     const std::string& name) {
  const auto taken = held.emplace(key, name);
  if (taken.second || taken.first->second == name) return "";
  return taken.first->second;
}

bool has_thumb(const path_t& path, const std::string& name) {
  struct stat st;
  return lstat(file_in(path, thumb_dir, name).c_str(), &st) == 0;
}

}  // namespace

std::string page_names_t::claim(const std::string& name) {
  // Keyed as the zoom pages and the movie levels are named.
  if (is_photo_name(name)) return claim_in(m_photos, libutils::basename(name), name);
  if (is_movie_name(name)) return claim_in(m_movies, replace_extension(name, ".mp4"), name);
  return "";
}

std::string clash_reason(const std::string& name, const std::string& holder) {
  if (is_movie_name(name)) return "its movie would have the same name as " + holder + "'s";
  return "its zoom pages would have the same names as " + holder + "'s";
}

std::map<std::string, std::string> left_out_files(const path_t& path, page_names_t* held) {
  page_names_t own;
  page_names_t& names = held ? *held : own;
  std::list<std::string> listed;
  getregularfiles(listed, file_in(path, original_dir, ""));
  std::map<std::string, std::string> left;
  const auto claim = [&names, &left](const std::string& name) {
    const std::string holder = names.claim(name);
    if (!holder.empty()) left.emplace(name, holder);
  };
  std::list<std::string> unpaged;
  for (const std::string& name : listed) {
    if (is_photo_name(name) && !has_thumb(path, name))
      unpaged.push_back(name);
    else
      claim(name);
  }
  for (const std::string& name : unpaged) claim(name);
  return left;
}

}  // namespace tavolin
