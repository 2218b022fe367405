#include "album/engine/entryname.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "album/engine/layout.h"

namespace tavolin {

namespace {

// The file system's own directory at the top of a disk, where fsck puts
// what it found; an album root on its own disk has one.
constexpr const char* lost_found_dir = "lost+found";

bool is_dir(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// "size0", "movie12": prefix followed by digits only.
bool is_level_name(const std::string& name, const std::string& prefix) {
  if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return false;
  for (std::string::size_type i = prefix.size(); i < name.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(name[i]))) return false;
  return true;
}

bool is_layout_name(const std::string& name) {
  return name == txt_dir || name == original_dir || name == thumb_dir || name == html_dir ||
         is_level_name(name, size_dir_prefix) || is_level_name(name, movie_dir_prefix);
}

bool is_link(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

constexpr const char* link_refused = "refused, a symbolic link: not followed.";

// dir split into the folder that holds it and its own name: "." for a
// bare name, trailing slashes dropped.
void split_last(std::string dir, std::string& parent, std::string& name) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  const std::string::size_type slash = dir.rfind('/');
  if (slash == std::string::npos) {
    parent = ".";
    name = dir;
    return;
  }
  parent = slash == 0 ? "/" : dir.substr(0, slash);
  name = dir.substr(slash + 1);
}

bool holds_control(const std::string& name) {
  for (const char c : name)
    if (std::iscntrl(static_cast<unsigned char>(c))) return true;
  return false;
}

}  // namespace

bool is_passed_over(const std::string& name) {
  return name.empty() || name[0] == '.' || name == lost_found_dir || name == txt_dir;
}

const char* not_an_entry_name(const std::string& name) {
  if (name.empty()) return "refused, not an entry name: it is empty.";
  if (name == "." || name == "..") return "refused, not an entry name: it names a folder.";
  if (name.find('/') != std::string::npos) return "refused, not an entry name: it holds a \"/\".";
  if (name[0] == '.' || name == lost_found_dir)
    return "refused, not an entry name: a hidden or system folder.";
  if (is_layout_name(name)) return "refused, not an entry name: a folder of the album's own.";
  return nullptr;
}

const char* not_a_new_entry_name(const std::string& name) {
  if (const char* why = not_an_entry_name(name)) return why;
  if (holds_control(name)) return "refused, not an entry name: it holds a control character.";
  if (name[0] == generated_dir_mark)
    return "refused, not an entry name: names beginning with \"_\" are the books'.";
  return nullptr;
}

bool is_collection_dir(const std::string& dir) {
  return is_dir(below(dir, txt_dir)) && !is_album_dir(dir);
}

bool is_album_dir(const std::string& dir) { return is_dir(below(dir, original_dir)); }

const char* not_a_collection(const std::string& dir) {
  if (is_album_dir(dir)) return "refused, not a collection: an album.";
  std::string parent, name;
  split_last(dir, parent, name);
  if (is_layout_name(name) && is_album_dir(parent))
    return "refused, not a collection: a folder of an album.";
  return nullptr;
}

const char* not_an_update_root(const std::string& dir) {
  if (const char* why = not_a_collection(dir)) return why;
  std::string parent, name;
  split_last(dir, parent, name);
  if (name[0] == generated_dir_mark && is_collection_dir(parent))
    return "refused, not a collection: a book, updated as an entry of its collection.";
  return nullptr;
}

const char* not_an_entry(const std::string& dir, const std::string& name) {
  if (const char* why = not_an_entry_name(name)) return why;
  struct stat st;
  if (lstat(below(dir, name).c_str(), &st) != 0) return std::strerror(errno);
  if (S_ISLNK(st.st_mode)) return link_refused;
  if (!S_ISDIR(st.st_mode)) return "refused, not an entry: not a folder.";
  return nullptr;
}

const char* not_an_album_place(const std::string& dir, const std::string& name) {
  if (const char* why = not_a_collection(dir)) return why;
  if (const char* why = not_an_entry_name(name)) return why;
  if (is_link(below(dir, name))) return link_refused;
  return nullptr;
}

const char* not_an_album(const std::string& dir, const std::string& name) {
  if (const char* why = not_an_album_place(dir, name)) return why;
  if (!is_album_dir(below(dir, name))) return "refused, not an album: no \"original\" folder.";
  return nullptr;
}

const char* not_an_album_dir(const std::string& dir) {
  std::string parent, name;
  split_last(dir, parent, name);
  return not_an_album(parent, name);
}

}  // namespace tavolin
