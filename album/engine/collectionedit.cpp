#include "album/engine/collectionedit.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "album/engine/comment.h"
#include "album/engine/diskentry.h"
#include "album/engine/entryname.h"
#include "album/engine/layout.h"
#include "album/engine/scan.h"
#include "album/engine/util.h"
#include "utility/catalog/tavolin_messages.h"
#include "utility/futil.h"

namespace tavolin {

namespace {

// The folder that holds the entry at location.
std::string collection_of(const path_t& location) {
  std::string collection;
  path_t(location.root, location.middle, "").make(collection);
  return collection;
}

bool refuse(std::ostream& log, const std::string& what, const char* why) {
  return libutils::fail_to(log, what, ": ", why);
}

bool refuse_errno(std::ostream& log, const std::string& what, const char* why, int err) {
  return libutils::fail_to(log, what, ": ", why, ", ", std::strerror(err));
}

// dir made (mode 0755), or there already as a directory: an existing
// one is used as it is.
bool make_dir(const std::string& dir, std::ostream& log) {
  if (mkdir(dir.c_str(), 0755) == 0) return true;
  int err = errno;
  struct stat st;
  if (err == EEXIST && stat(dir.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return true;
    err = ENOTDIR;
  }
  return refuse_errno(log, dir, "mkdir fail", err);
}

}  // namespace

e_newalbum_t check_newalbum(const std::vector<files_t>& files, const std::string& from,
                            const path_t& to, const std::string& title, e_into_t into) {
  if (files.empty()) return NEWALBUM_NO_FILES;
  if (from.empty()) return NEWALBUM_NO_SOURCE;
  if (to.album.empty()) return NEWALBUM_NO_NAME;
  if (into != INTO_MADE && not_a_new_album(to)) return NEWALBUM_BAD_NAME;
  std::string dir;
  to.make(dir);
  if (into == INTO_NEW && is_exist(dir)) return NEWALBUM_EXISTS;
  if (title.empty()) return NEWALBUM_NO_TITLE;
  return NEWALBUM_OK;
}

const char* not_a_new_album(const path_t& to) {
  return not_a_new_album(collection_of(to), to.album);
}

plimlib::e_message_t newalbum_message(e_newalbum_t check) {
  switch (check) {
    case NEWALBUM_NO_FILES: return MSG_ERROR_NO_FILES;
    case NEWALBUM_NO_SOURCE: return MSG_ERROR_NO_IMPORT_DIR;
    case NEWALBUM_NO_NAME: return MSG_ERROR_NO_ALBUM_NAME;
    case NEWALBUM_BAD_NAME: return MSG_ERROR_BAD_NAME;
    case NEWALBUM_EXISTS: return MSG_ASK_ALBUM_EXISTS;
    case NEWALBUM_NO_TITLE: return MSG_ERROR_NO_TITLE;
    case NEWALBUM_OK: break;
  }
  return 0;  // no check failed: nothing to show
}

bool set_private(const path_t& dir, bool on, std::ostream& log) {
  std::string full, marker;
  dir.make(full);
  dir.make(marker, txt_dir, secret_file);
  struct stat st;
  if (on) {
    // A marker there stays as it is (a FIFO under its name marks the
    // directory as the file would); a new one is made empty, whole. A
    // link to nothing marks nothing, and is not written through.
    if (is_private(full)) return true;
    if (lstat(marker.c_str(), &st) == 0)
      return refuse(log, marker, "write fail, a symbolic link to nothing");
    if (!libutils::replace_bytes(marker, "", 0, libutils::flush_t::to_disk))
      return refuse_errno(log, marker, "write fail", errno);
    return true;
  }
  // A marker that is not there is off already: on a read-only mount
  // unlink() of a missing name fails with EROFS.
  if (unlink(marker.c_str()) == 0 || lstat(marker.c_str(), &st) != 0) return true;
  return refuse_errno(log, marker, "remove fail", errno);
}

bool get_private(const path_t& dir) {
  std::string full;
  dir.make(full);
  return is_private(full);
}

bool make_album_dir(const path_t& dir, const std::string& title, const std::string& head,
                    const std::string& last, bool is_private, std::ostream& log) {
  std::string full;
  dir.make(full);
  // No album name: the collection's own texts.
  const char* why = dir.album.empty() ? not_a_collection(full)
                                      : not_an_entry_place(collection_of(dir), dir.album);
  if (why) return refuse(log, full, why);
  // A folder that cannot be made is named with its cause, not as the
  // comment file that then could not be opened in it.
  if (!make_dir(full, log) || !make_dir(below(full, txt_dir), log)) return false;
  return savecommenttxt(dir, title, head, last, log) && set_private(dir, is_private, log);
}

const char* not_a_new_name(const std::string& collection, const std::string& name,
                           const std::string& new_name) {
  if (new_name.empty() || new_name[0] == '/')
    return "refused, not an entry name: not in the collection.";
  // An album under a "_" name would be read as a generated book.
  const bool album = judge_entry(collection, name).kind == DISK_ALBUM;
  // Each folder part names a collection of this one, each inside the one
  // before: an entry moves only into a collection, never into an album,
  // a book, a folder of the user's own or through a link (rename(2) itself
  // moves nothing onto another disk).
  std::string dir = collection;
  std::string::size_type start = 0;
  for (;;) {
    const std::string::size_type slash = new_name.find('/', start);
    const std::string part =
        new_name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (slash == std::string::npos) {
      if (const char* why = album ? not_a_new_album_name(part) : not_a_new_entry_name(part))
        return why;
      // A book's name only where nothing would leave the pages with it.
      return part[0] == generated_dir_mark ? not_a_book_to_be(below(collection, name)) : nullptr;
    }
    disk_entry_t entry;
    if (const char* why = not_an_entry(dir, part, &entry)) return why;
    if (entry.kind != DISK_COLLECTION) return "refused, not moved: a folder part is no collection.";
    dir = below(dir, part);
    start = slash + 1;
  }
}

bool rename_entry(const std::string& collection, const std::string& name,
                  const std::string& new_name, std::ostream& log) {
  const std::string from = collection + "/" + name;
  const std::string to = collection + "/" + new_name;
  if (const char* why = not_a_collection(collection)) return refuse(log, collection, why);
  if (not_an_entry_name(name)) return refuse(log, from, "not an entry of the collection.");
  disk_entry_t entry;
  const char* unreachable = not_an_entry(collection, name, &entry);
  switch (entry.kind) {
    case DISK_MISSING: return refuse_errno(log, from, "rename fail", entry.err);
    case DISK_LINK:
    case DISK_NOT_FOLDER: return refuse(log, from, "not a directory.");
    case DISK_OWN_FOLDER: return refuse(log, from, "not an entry of the collection.");
    default: break;
  }
  if (unreachable) return refuse(log, from, unreachable);
  // Another disk mounted on it or in it stays where it is.
  std::string mount;
  if (const char* why = not_removable(from, entry, mount)) return refuse(log, mount, why);
  if (const char* why = not_a_new_name(collection, name, new_name))
    return refuse(log, from, ("new name \"" + new_name + "\" " + why).c_str());
  // Where the disk folds case, "Trip" is "trip" itself: only its case
  // changes.
  const bool recased = new_name.find('/') == std::string::npos &&
                       judge_entry(collection, new_name).listed == entry.listed;
  struct stat st;
  if (!recased && lstat(to.c_str(), &st) == 0)
    return refuse(log, to, "exists already, not renamed.");
  if (std::rename(from.c_str(), to.c_str()) != 0)
    return refuse_errno(log, from + " -> " + to, "rename fail", errno);
  return true;
}

bool remove_entry(const std::string& collection, const std::string& name, std::ostream& log) {
  const std::string path = collection + "/" + name;
  if (const char* why = not_a_collection(collection)) return refuse(log, collection, why);
  if (not_an_entry_name(name)) return refuse(log, path, "not an entry of the collection.");
  disk_entry_t entry;
  const char* unreachable = not_an_entry(collection, name, &entry);
  switch (entry.kind) {
    case DISK_MISSING: return refuse_errno(log, path, "remove fail", entry.err);
    case DISK_LINK: return refuse(log, path, "symbolic link, not removed.");
    case DISK_NOT_FOLDER: return refuse(log, path, "not a directory, not removed.");
    case DISK_OWN_FOLDER: return refuse(log, path, "not an entry of the collection.");
    default: break;
  }
  if (unreachable) return refuse(log, path, unreachable);
  // Nothing of another disk mounted inside goes with it.
  std::string mount;
  if (const char* why = not_removable(path, entry, mount)) return refuse(log, mount, why);
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
  if (ec) return refuse(log, path, ("remove fail, " + ec.message()).c_str());
  return true;
}

e_bestname_t book_kind(const std::string& name) {
  e_bestname_t kind = E_BESTNAME_BEST;
  if (!bestname_from_bookdir(name, kind)) kind = E_BESTNAME_BEST;
  return kind;
}

e_entry_kind_t entry_kind(const std::string& dir, const std::string& name, e_entry_rule_t rule) {
  const path_t entry("", dir, name);
  std::string marker;
  entry.make(marker, rule == ENTRY_BY_THUMB ? thumb_dir : original_dir);
  if (rule == ENTRY_BY_ORIGINAL && is_exist(marker)) return ENTRY_ALBUM;
  if (name == best_dir) return ENTRY_BEST;
  if (!name.empty() && name[0] == generated_dir_mark) return ENTRY_BOOK;
  if (rule == ENTRY_BY_THUMB && is_exist(marker)) return ENTRY_ALBUM;
  return ENTRY_COLLECTION;
}

}  // namespace tavolin
