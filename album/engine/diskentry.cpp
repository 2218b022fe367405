#include "album/engine/diskentry.h"

#include <dirent.h>
#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <list>

#include "album/engine/album.h"
#include "album/engine/layout.h"

namespace tavolin {

namespace {

// The texts a collection the programs made has; older versions wrote the
// file's name in capitals.
constexpr const char* own_texts[] = {"head.txt", "HEAD.TXT"};

std::string path_of(const std::string& dir, const std::string& name) {
  return dir.empty() ? name : below(dir, name);
}

bool is_dir(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool is_file(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// "size0", "movie12": prefix followed by digits only.
bool is_level_name(const std::string& name, const std::string& prefix) {
  if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return false;
  for (std::string::size_type i = prefix.size(); i < name.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(name[i]))) return false;
  return true;
}

// The characters below it are ASCII.
constexpr gunichar ascii_end = 0x80;
// The most bytes g_unichar_to_utf8() writes for one character.
constexpr std::size_t utf8_char_max = 6;

// name with each character mapped by map; bytes that are no UTF-8 are
// mapped one by one where they are ASCII.
template <typename Map>
std::string each_char(const std::string& name, Map map) {
  std::string out;
  if (!g_utf8_validate(name.data(), static_cast<gssize>(name.size()), nullptr)) {
    for (const char c : name) {
      const auto byte = static_cast<unsigned char>(c);
      out += byte < ascii_end ? static_cast<char>(map(byte)) : c;
    }
    return out;
  }
  const char* const end = name.data() + name.size();
  for (const char* p = name.data(); p < end; p = g_utf8_next_char(p)) {
    char bytes[utf8_char_max];
    out.append(bytes, static_cast<std::size_t>(g_unichar_to_utf8(map(g_utf8_get_char(p)), bytes)));
  }
  return out;
}

// name with each letter in its other case ("Trip" is "tRIP"), by the
// mappings folded() takes: a spelling a disk that folds case finds name
// by; name itself where it has no letter.
std::string other_case(const std::string& name) {
  return each_char(name, [](gunichar c) {
    const gunichar upper = g_unichar_toupper(c);
    return upper != c ? upper : g_unichar_tolower(c);
  });
}

// Whether path (a folder, not followed) is the root of a mount: as the
// kernel tells it, which also knows a bind mount of a folder of the same
// disk; where it cannot, by a device other than the folder above's.
bool is_mount_root(const std::string& path, const struct stat& st, dev_t above) {
  struct statx stx;
  if (statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &stx) == 0 &&
      (stx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0)
    return (stx.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
  return st.st_dev != above;
}

// The entry of dir the disk lists for name, which it found as st: name
// where it is listed so; else the one of the same device and inode (a
// disk that folds case in the kernel), else the one of the same folded
// name (through FUSE each spelling gets an inode of its own).
std::string listed_as(const std::string& dir, const std::string& name, const struct stat& st) {
  // A disk that finds no other spelling tells case apart, and lists the
  // name it found as given: the folder is read only where it may not.
  const std::string other = other_case(name);
  struct stat found;
  if (other == name || lstat(path_of(dir, other).c_str(), &found) != 0) return name;
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return name;
  std::list<std::string> names;
  bool as_given = false;
  while (const struct dirent* e = readdir(d)) {
    const std::string entry = e->d_name;
    if (entry == name) as_given = true;
    if (entry != "." && entry != "..") names.push_back(entry);
  }
  closedir(d);
  if (as_given) return name;
  for (const std::string& entry : names) {
    struct stat other;
    if (lstat(path_of(dir, entry).c_str(), &other) == 0 && other.st_dev == st.st_dev &&
        other.st_ino == st.st_ino)
      return entry;
  }
  const std::string wanted = folded(name);
  for (const std::string& entry : names)
    if (folded(entry) == wanted) return entry;
  return name;
}

disk_entry_t judge(const std::string& dir, const std::string& name, bool listed) {
  disk_entry_t entry;
  entry.listed = name;
  const std::string path = path_of(dir, name);
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) {
    entry.err = errno;
    return entry;
  }
  if (!listed) entry.listed = listed_as(dir, name, st);
  if (S_ISLNK(st.st_mode)) {
    entry.kind = DISK_LINK;
    return entry;
  }
  if (!S_ISDIR(st.st_mode)) {
    entry.kind = DISK_NOT_FOLDER;
    return entry;
  }
  struct stat above;
  entry.mounted =
      stat(dir.empty() ? "." : dir.c_str(), &above) == 0 && is_mount_root(path, st, above.st_dev);
  if (is_own_folder_name(entry.listed)) {
    entry.kind = DISK_OWN_FOLDER;
  } else if (!entry.listed.empty() && entry.listed[0] == generated_dir_mark) {
    // Generated, never an album or a collection; a "_" folder by another
    // name ("_site", "_Holiday", texts or not) is the user's own.
    entry.kind = is_book_name(entry.listed) ? DISK_BOOK : DISK_USERS_OWN;
  } else if (is_album_dir(path)) {
    entry.kind = DISK_ALBUM;
  } else {
    entry.kind = is_collection_dir(path) ? DISK_COLLECTION : DISK_USERS_OWN;
  }
  return entry;
}

}  // namespace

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

std::string folded(const std::string& name) {
  // Each character by its upper case (exFAT's table holds the simple
  // mappings), those that are then ASCII in lower case again.
  return each_char(name, [](gunichar c) {
    const gunichar upper = g_unichar_toupper(c);
    return upper < ascii_end ? g_unichar_tolower(upper) : upper;
  });
}

bool folds_case(const std::string& dir) {
  std::string parent, name;
  split_last(dir, parent, name);
  const std::string other = other_case(name);
  if (other == name) return false;  // no letter to tell by
  // The parent, on another file system, cannot tell of dir's.
  struct stat own, above, found;
  if (stat(dir.c_str(), &own) != 0 || stat(parent.c_str(), &above) != 0 ||
      own.st_dev != above.st_dev)
    return false;
  // Found by its other spelling, which the disk lists as another name:
  // one name.
  return lstat(path_of(parent, other).c_str(), &found) == 0 &&
         listed_as(parent, other, found) != other;
}

bool is_own_folder_name(const std::string& name) {
  return name == txt_dir || name == original_dir || name == thumb_dir || name == html_dir ||
         is_level_name(name, size_dir_prefix) || is_level_name(name, movie_dir_prefix);
}

bool folds_to_own_folder_name(const std::string& name) { return is_own_folder_name(folded(name)); }

bool is_book_name(const std::string& name) { return name == best_dir || is_list_book_name(name); }

bool is_list_book_name(const std::string& name) {
  e_bestname_t kind;
  return bestname_from_bookdir(name, kind);
}

bool is_album_dir(const std::string& dir) { return is_dir(below(dir, original_dir)); }

bool is_collection_dir(const std::string& dir) {
  if (is_album_dir(dir)) return false;
  for (const char* texts : own_texts)
    if (is_file(below(below(dir, txt_dir), texts))) return true;
  return false;
}

disk_entry_t judge_entry(const std::string& dir, const std::string& name) {
  return judge(dir, name, false);
}

disk_entry_t judge_listed_entry(const std::string& dir, const std::string& name) {
  return judge(dir, name, true);
}

std::string mount_below(const std::string& dir) {
  struct stat top;
  if (lstat(dir.c_str(), &top) != 0 || !S_ISDIR(top.st_mode)) return "";
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return "";
  std::list<std::string> folders;
  while (const struct dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") folders.push_back(below(dir, name));
  }
  closedir(d);
  for (const std::string& folder : folders) {
    struct stat st;
    // Links are removed as links, never followed.
    if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
    if (is_mount_root(folder, st, top.st_dev)) return folder;
    const std::string deeper = mount_below(folder);
    if (!deeper.empty()) return deeper;
  }
  return "";
}

}  // namespace tavolin
