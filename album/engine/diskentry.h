#pragma once
// What a name in a collection folder is on the disk, read before anything
// is written there: every window and every albumtool subcommand asks here,
// so that a name is judged by what the disk holds under it, not by how it
// is spelled. On a card's disk names that differ only in case are one
// name ("TXT" is the collection's "txt"), so a name is also judged as the
// disk lists it.

#include <string>

namespace tavolin {

// dir split into the folder that holds it and its own name: "." for a
// bare name, trailing slashes dropped.
void split_last(std::string dir, std::string& parent, std::string& name);

// name as a disk that folds case compares it: "Original" and "ORIGINAL"
// are "original" there.
std::string folded(const std::string& name);

// Whether the disk of the folder dir takes names that differ only in case
// for one name (FAT, exFAT, a case-folding folder): its parent finds dir
// by its name in the other case, and lists that as dir's own name. False
// where that cannot tell: a name without letters, or a dir that is where
// a file system is mounted.
bool folds_case(const std::string& dir);

// Whether name is one of the folders an album or a collection keeps for
// its own: "txt", "original", "thumb", "html", a level folder ("size0",
// "movie12").
bool is_own_folder_name(const std::string& name);

// Whether a disk that folds case could take name for one of those
// ("Original", "TXT"): a new name that is one would land in a folder of
// the programs' own there, whatever the disk it is first given on.
bool folds_to_own_folder_name(const std::string& name);

// Whether name is one the programs give a generated book: "_Best" or a
// book's of the eight lists ("_PrintBook" ...).
bool is_book_name(const std::string& name);

// Whether name is a book's of the eight lists: the only "_" names a user
// may give a folder ("_Best" the programs make themselves).
bool is_list_book_name(const std::string& name);

// Whether dir is an album: it has an "original" folder.
bool is_album_dir(const std::string& dir);

// Whether dir is a collection the programs made: its texts ("txt/head.txt")
// and no "original". A folder of the user's own (a web site beside the
// albums, even with a "txt" of its own) is none.
bool is_collection_dir(const std::string& dir);

// What an entry of a collection folder is, in the order it is told.
enum e_disk_kind_t {
  DISK_MISSING,     // nothing has the name
  DISK_LINK,        // a symbolic link, never followed
  DISK_NOT_FOLDER,  // a file, a FIFO ...
  DISK_OWN_FOLDER,  // one of the collection's own folders ("txt" ...)
  DISK_BOOK,        // a generated book's name: "_Best", "_PrintBook" ...
  DISK_ALBUM,       // has "original"
  DISK_COLLECTION,  // is_collection_dir
  DISK_USERS_OWN,   // a folder the programs did not make, any other "_" name among them
};

struct disk_entry_t {
  e_disk_kind_t kind = DISK_MISSING;
  // The name as the disk lists it: the name given, but where the disk
  // folds case the listed entry the given spelling stands for.
  std::string listed;
  int err = 0;  // DISK_MISSING: why it could not be found
  // A folder where another file system is mounted (an archive disk, a bind
  // mount): judged by what it holds, and updated, but never renamed or
  // removed, which would cross onto that disk.
  bool mounted = false;
};

// What the one plain name (no "/") is in the folder dir.
disk_entry_t judge_entry(const std::string& dir, const std::string& name);
// As judge_entry() for a name that dir's own listing gave: the disk lists
// it as it is, which saves reading the folder again.
disk_entry_t judge_listed_entry(const std::string& dir, const std::string& name);

// The first folder at or below dir, in everything dir holds, that another
// file system is mounted on; "" when there is none.
std::string mount_below(const std::string& dir);

}  // namespace tavolin
