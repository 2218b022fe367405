#include "album/engine/collectionedit.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "album/engine/comment.h"
#include "album/engine/entryname.h"
#include "album/engine/layout.h"
#include "album/engine/util.h"
#include "utility/catalog/tavolin_messages.h"
#include "utility/futil.h"

namespace tavolin {

namespace {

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
                            const path_t& to, const std::string& title, bool into_existing) {
  if (files.empty()) return NEWALBUM_NO_FILES;
  if (from.empty()) return NEWALBUM_NO_SOURCE;
  if (to.album.empty()) return NEWALBUM_NO_NAME;
  if (not_a_new_entry_name(to.album)) return NEWALBUM_BAD_NAME;
  std::string dir;
  to.make(dir);
  if (!into_existing && is_exist(dir)) return NEWALBUM_EXISTS;
  if (title.empty()) return NEWALBUM_NO_TITLE;
  return NEWALBUM_OK;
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
  std::string marker;
  dir.make(marker, txt_dir, secret_file);
  struct stat st;
  if (on) {
    // A marker there stays as it is (a FIFO under its name marks the
    // directory as the file would); a new one is made empty, whole.
    if (lstat(marker.c_str(), &st) == 0) return true;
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
  std::string marker;
  dir.make(marker, txt_dir, secret_file);
  struct stat st;
  return stat(marker.c_str(), &st) == 0;
}

bool make_album_dir(const path_t& dir, const std::string& title, const std::string& head,
                    const std::string& last, bool is_private, std::ostream& log) {
  std::string full;
  dir.make(full);
  std::string collection;
  path_t(dir.root, dir.middle, "").make(collection);
  if (const char* why = not_a_collection(collection)) return refuse(log, full, why);
  // A folder that cannot be made is named with its cause, not as the
  // comment file that then could not be opened in it.
  if (!make_dir(full, log) || !make_dir(below(full, txt_dir), log)) return false;
  return savecommenttxt(dir, title, head, last, log) && set_private(dir, is_private, log);
}

const char* not_a_new_name(const std::string& collection, const std::string& name,
                           const std::string& new_name) {
  if (new_name.empty() || new_name[0] == '/')
    return "refused, not an entry name: not in the collection.";
  // Each folder part names a collection of this one, each inside the one
  // before: an entry moves only into a collection, never into an album,
  // a book or a folder of the user's own.
  std::string dir = collection;
  std::string::size_type start = 0;
  for (;;) {
    const std::string::size_type slash = new_name.find('/', start);
    const std::string part =
        new_name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (slash == std::string::npos) {
      // A generated book keeps a book's name, anything else never takes one.
      const bool book = !name.empty() && name[0] == generated_dir_mark;
      const bool to_book = !part.empty() && part[0] == generated_dir_mark;
      if (book && to_book) return not_an_entry_name(part);
      return not_a_new_entry_name(part);
    }
    if (const char* why = not_a_new_entry_name(part)) return why;
    dir = below(dir, part);
    if (!is_collection_dir(dir)) return "refused, not moved: a folder part is no collection.";
    start = slash + 1;
  }
}

bool rename_entry(const std::string& collection, const std::string& name,
                  const std::string& new_name, std::ostream& log) {
  const std::string from = collection + "/" + name;
  const std::string to = collection + "/" + new_name;
  if (const char* why = not_a_collection(collection)) return refuse(log, collection, why);
  if (not_an_entry_name(name)) return refuse(log, from, "not an entry of the collection.");
  if (const char* why = not_a_new_name(collection, name, new_name))
    return refuse(log, from, ("new name \"" + new_name + "\" " + why).c_str());
  struct stat st;
  if (lstat(from.c_str(), &st) != 0) return refuse_errno(log, from, "rename fail", errno);
  if (!S_ISDIR(st.st_mode)) return refuse(log, from, "not a directory.");
  if (lstat(to.c_str(), &st) == 0) return refuse(log, to, "exists already, not renamed.");
  if (std::rename(from.c_str(), to.c_str()) != 0)
    return refuse_errno(log, from + " -> " + to, "rename fail", errno);
  return true;
}

bool remove_entry(const std::string& collection, const std::string& name, std::ostream& log) {
  const std::string path = collection + "/" + name;
  if (const char* why = not_a_collection(collection)) return refuse(log, collection, why);
  if (not_an_entry_name(name)) return refuse(log, path, "not an entry of the collection.");
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return refuse_errno(log, path, "remove fail", errno);
  if (S_ISLNK(st.st_mode)) return refuse(log, path, "symbolic link, not removed.");
  if (!S_ISDIR(st.st_mode)) return refuse(log, path, "not a directory, not removed.");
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
