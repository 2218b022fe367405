#include "album/engine/entryname.h"

#include <cctype>
#include <cstring>
#include <list>
#include <utility>

#include "album/engine/diskentry.h"
#include "album/engine/layout.h"
#include "utility/futil.h"

namespace tavolin {

namespace {

// The file system's own directory at the top of a disk, where fsck puts
// what it found; an album root on its own disk has one.
constexpr const char* lost_found_dir = "lost+found";

constexpr const char* link_refused = "refused, a symbolic link: not followed.";
constexpr const char* mount_refused = "refused, a mount of another disk: not crossed.";
constexpr const char* not_folder_refused = "refused, not an entry: not a folder.";
constexpr const char* own_folder_refused =
    "refused, not an entry name: a folder of the album's own.";
constexpr const char* album_not_collection = "refused, not a collection: an album.";
constexpr const char* users_own_refused = "refused, not a collection: a folder of the user's own.";

// The folder dir leads to, links and "." and ".." followed; "" where it
// is not there.
std::string real_dir(const std::string& dir) { return libutils::realpath(dir.empty() ? "." : dir); }

// Whether dir or a folder above it is an album or a collection the
// programs made: dir lies inside the albums.
bool inside_the_albums(std::string dir) {
  for (;;) {
    if (is_album_dir(dir) || is_collection_dir(dir)) return true;
    if (dir == "/" || dir.empty()) return false;
    std::string parent, name;
    split_last(dir, parent, name);
    dir = parent;
  }
}

bool holds_control(const std::string& name) {
  for (const char c : name)
    if (std::iscntrl(static_cast<unsigned char>(c))) return true;
  return false;
}

// Why an entry found on the disk cannot be reached as one, or nullptr.
const char* not_reachable(const disk_entry_t& entry) {
  switch (entry.kind) {
    case DISK_MISSING: return std::strerror(entry.err);
    case DISK_LINK: return link_refused;
    case DISK_NOT_FOLDER: return not_folder_refused;
    case DISK_OWN_FOLDER: return own_folder_refused;
    default: break;
  }
  // "LOST+FOUND" where the disk folds case.
  return not_an_entry_name(entry.listed);
}

// What an entry that is no album is, as a refusal.
const char* not_an_album_text(e_disk_kind_t kind) {
  switch (kind) {
    case DISK_COLLECTION: return "refused, not an album: a collection.";
    case DISK_BOOK: return "refused, not an album: a book.";
    case DISK_USERS_OWN: return "refused, not an album: a folder of the user's own.";
    default: return "refused, not an album: no \"original\" folder.";
  }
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
  if (is_own_folder_name(name)) return own_folder_refused;
  return nullptr;
}

const char* not_a_new_entry_name(const std::string& name) {
  if (const char* why = not_an_entry_name(name)) return why;
  if (holds_control(name)) return "refused, not an entry name: it holds a control character.";
  // An album root is carried to cards, whose disks fold case.
  if (folds_to_own_folder_name(name)) return own_folder_refused;
  // Updates pass over any other "_" folder: what it held would leave every
  // page.
  if (name[0] == generated_dir_mark && !is_list_book_name(name))
    return "refused, not an entry name: a name beginning with \"_\" is a book's: _FailBook, "
           "_GoodBook, _BestBook, _ApplyBook, _SubmitBook, _SaleBook, _PrintBook or _UploadBook.";
  return nullptr;
}

const char* not_a_new_album_name(const std::string& name) {
  if (!name.empty() && name[0] == generated_dir_mark)
    return "refused, not an entry name: names beginning with \"_\" are the books'.";
  return not_a_new_entry_name(name);
}

namespace {

// not_an_album_holder() of the folder real, as realpath gives it.
const char* holder_refusal(const std::string& real) {
  if (real.empty()) return nullptr;  // its listing names the cause
  if (is_album_dir(real)) return album_not_collection;
  if (real == "/") return nullptr;
  std::string parent, name;
  split_last(real, parent, name);
  if (judge_entry(parent, name).kind == DISK_OWN_FOLDER) {
    if (is_album_dir(parent)) return "refused, not a collection: a folder of an album.";
    if (is_collection_dir(parent)) return "refused, not a collection: a folder of a collection.";
  }
  return nullptr;
}

// is_users_own_folder() of the folder real, as realpath gives it.
bool users_own(const std::string& real) {
  if (real.empty() || real == "/") return false;
  std::string parent, name;
  split_last(real, parent, name);
  if (!inside_the_albums(parent)) return false;
  // A "_" folder among the albums is a generated book's, or the user's.
  if (name[0] == generated_dir_mark) return !is_book_name(name);
  return !is_album_dir(real) && !is_collection_dir(real);
}

// not_an_entry_place(), with what the disk holds under name in entry.
const char* not_a_place(const std::string& dir, const std::string& name, disk_entry_t& entry) {
  const std::string real = real_dir(dir);
  if (const char* why = holder_refusal(real)) return why;
  if (const char* why = not_an_entry_name(name)) return why;
  entry = judge_entry(dir, name);
  if (entry.kind != DISK_MISSING)
    if (const char* why = not_reachable(entry)) return why;
  // A folder of the user's own keeps the albums put there by hand; nothing
  // new is made in it.
  if (entry.kind != DISK_ALBUM && users_own(real)) return users_own_refused;
  return nullptr;
}

// Whether the folder dir holds a folder other than its own ("txt") and
// those passed over: an album, a collection, a folder of the user's own.
bool holds_entries(const std::string& dir) {
  std::list<std::string> names;
  if (!libutils::getdirs(names, dir)) return true;  // unknown: taken as holding some
  for (const std::string& name : names)
    if (!is_passed_over(name) && !is_own_folder_name(name)) return true;
  return false;
}

}  // namespace

const char* not_an_album_holder(const std::string& dir) { return holder_refusal(real_dir(dir)); }

bool is_users_own_folder(const std::string& dir) { return users_own(real_dir(dir)); }

const char* not_a_collection(const std::string& dir) {
  const std::string real = real_dir(dir);
  if (const char* why = holder_refusal(real)) return why;
  return users_own(real) ? users_own_refused : nullptr;
}

const char* not_an_update_root(const std::string& dir) {
  if (const char* why = not_a_collection(dir)) return why;
  std::string parent, name;
  split_last(real_dir(dir), parent, name);
  // A "_" folder of a collection, or one by a generated book's name in an
  // album root that has no texts yet.
  if (!name.empty() && name[0] == generated_dir_mark &&
      (is_book_name(name) || is_collection_dir(parent)))
    return "refused, not a collection: a book, updated as an entry of its collection.";
  return nullptr;
}

const char* not_an_entry(const std::string& dir, const std::string& name, disk_entry_t* entry) {
  if (const char* why = not_an_entry_name(name)) return why;
  disk_entry_t judged = judge_entry(dir, name);
  const char* why = not_reachable(judged);
  if (entry) *entry = std::move(judged);
  return why;
}

const char* not_removable(const std::string& entry_dir, const disk_entry_t& entry,
                          std::string& mount) {
  mount = entry.mounted ? entry_dir : mount_below(entry_dir);
  return mount.empty() ? nullptr : mount_refused;
}

const char* not_a_book_to_be(const std::string& entry_dir) {
  return holds_entries(entry_dir)
             ? "refused, not renamed: a folder with albums or collections in it is no book."
             : nullptr;
}

const char* not_an_entry_place(const std::string& dir, const std::string& name) {
  disk_entry_t entry;
  return not_a_place(dir, name, entry);
}

const char* not_an_album(const std::string& dir, const std::string& name) {
  disk_entry_t entry;
  if (const char* why = not_a_place(dir, name, entry)) return why;
  return entry.kind == DISK_ALBUM ? nullptr : not_an_album_text(entry.kind);
}

const char* not_an_album_dir(const std::string& dir) {
  std::string parent, name;
  split_last(dir, parent, name);
  return not_an_album(parent, name);
}

const char* not_a_new_album(const std::string& dir, const std::string& name) {
  if (const char* why = not_a_new_album_name(name)) return why;
  disk_entry_t entry;
  if (const char* why = not_a_place(dir, name, entry)) return why;
  if (entry.kind == DISK_MISSING || entry.kind == DISK_ALBUM) return nullptr;
  return not_an_album_text(entry.kind);
}

const char* not_a_new_collection(const std::string& dir, const std::string& name) {
  disk_entry_t entry;
  if (const char* why = not_a_place(dir, name, entry)) return why;
  // What is there is told first: a book's name that is there is that book.
  switch (entry.kind) {
    case DISK_ALBUM: return album_not_collection;
    case DISK_BOOK:
      return entry.listed == best_dir ? "refused, not a collection: the best album."
                                      : "refused, not a collection: a book.";
    case DISK_USERS_OWN: return users_own_refused;
    default: break;
  }
  return not_a_new_entry_name(name);
}

}  // namespace tavolin
