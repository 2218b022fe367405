#pragma once
// The work of the collection editor that needs no window: the checks of
// the new-album road, the making of an album or collection directory with
// its comment files and private marker, and the renaming and removal of a
// collection's entries (no shell: names are never read by one).

#include <ostream>
#include <string>
#include <vector>

#include "album/engine/album.h"
#include "utility/message.h"

namespace tavolin {

// The checks of a new album, in the order they are made. Each failing one
// has its catalog message (newalbum_message).
enum e_newalbum_t {
  NEWALBUM_OK = 0,
  NEWALBUM_NO_FILES,   // nothing chosen
  NEWALBUM_NO_SOURCE,  // empty import directory
  NEWALBUM_NO_NAME,    // empty album name
  NEWALBUM_BAD_NAME,   // no new album's name or place (not_a_new_album)
  NEWALBUM_EXISTS,     // the album exists (a yes/no question)
  NEWALBUM_NO_TITLE,   // empty title
};

// What the new album's directory may be where it exists.
enum e_into_t {
  INTO_NEW,    // an existing album is asked about (NEWALBUM_EXISTS)
  INTO_ALBUM,  // the user agreed to add to the existing album
  // The directory an OK of the same road made before its comments could
  // not be written: gone on into as it is.
  INTO_MADE,
};

// The first failing check for making the album to (its album part is the
// name) from files of from with title.
e_newalbum_t check_newalbum(const std::vector<files_t>& files, const std::string& from,
                            const path_t& to, const std::string& title, e_into_t into);

// not_a_new_album (entryname.h) of the location to: why NEWALBUM_BAD_NAME.
const char* not_a_new_album(const path_t& to);

// The catalog message of a check: MSG_ERROR_NO_FILES, MSG_ERROR_NO_IMPORT_DIR,
// MSG_ERROR_NO_ALBUM_NAME, MSG_ERROR_BAD_NAME, MSG_ASK_ALBUM_EXISTS, MSG_ERROR_NO_TITLE
// (utility/catalog/tavolin_messages.h); 0 for NEWALBUM_OK.
plimlib::e_message_t newalbum_message(e_newalbum_t check);

// The planning of the import copy (import.cpp), which copyfiles follows:
//
// Whether name is one of the files an album keeps for itself in "txt"
// (its comments, count, lists and private marker; case ignored) and no
// media file, which an import never brings in over them.
bool is_reserved_import_name(const std::string& name);

// files without the reserved names, in the same order.
std::vector<files_t> importable_files(const std::vector<files_t>& files);

// Creates or removes the private marker "txt/secret.txt" of dir. True when
// the marker is in the asked state afterwards, as get_private() reads it;
// else false with the marker's path and the cause on log (a symbolic link
// to nothing at its name is a marker that cannot be written).
bool set_private(const path_t& dir, bool on, std::ostream& log);
// Whether dir is private (is_private, scan.h).
bool get_private(const path_t& dir);

// Makes the directory of dir and its "txt" (mode 0755; existing ones are
// used), writes its comment files and sets its private marker. False, with
// the lines on log, when a directory cannot be made (its path and cause),
// the comment files cannot be written (the marker is then left) or the
// marker cannot be set, and when dir is no entry's place
// (not_an_entry_place: in no collection, a link, a mount ...; without an
// album part, dir is the collection itself). Whether a new name may be
// made, and what an existing one may be, the callers decide before
// anything is made (not_a_new_album, not_a_new_collection).
bool make_album_dir(const path_t& dir, const std::string& title, const std::string& head,
                    const std::string& last, bool is_private, std::ostream& log);

// Why the entry name of collection cannot be renamed to new_name, or
// nullptr: every "/"-separated part of new_name but the last names a
// collection the programs made (no link) inside the one
// before, and the last part is a new entry's name; an album takes no "_"
// name, and a folder that holds albums or collections no book's name.
const char* not_a_new_name(const std::string& collection, const std::string& name,
                           const std::string& new_name);

// Renames the entry name of collection to new_name (which may hold a
// directory part naming an existing collection, as in "2023/trip") with
// rename(2). Refused, with a line on log and nothing changed: a collection
// that is none (not_a_collection), an old name that is no entry
// (not_an_entry: a link, what the disk lists as "txt" ...), an entry
// another disk is mounted on or in (not_removable), a new name
// not_a_new_name() refuses, and a target that exists, unless it
// is the entry itself under another case on a disk that folds case.
// True when the entry has its new name.
bool rename_entry(const std::string& collection, const std::string& name,
                  const std::string& new_name, std::ostream& log);

// Removes the direct child directory name of collection with everything in
// it. Refused, with a line on log: a collection that is none
// (not_a_collection: an album, a folder of one), a name that is no entry
// (not_an_entry: "original", "txt" or what the disk lists as it, ".", a
// "/", a symbolic link, no directory), and an entry that another disk is
// mounted on or in. True when it is gone.
bool remove_entry(const std::string& collection, const std::string& name, std::ostream& log);

// The kind of the generated book directory name: "_FailBook" ... as
// bestname_from_bookdir, any other name the best kind.
e_bestname_t book_kind(const std::string& name);

// What an entry of a collection is, by its name and its subdirectories.
enum e_entry_kind_t { ENTRY_ALBUM, ENTRY_BEST, ENTRY_BOOK, ENTRY_COLLECTION };

// Which subdirectory makes an entry an album, and whether it outranks a
// generated name.
enum e_entry_rule_t {
  // The edit hub's: "_Best" is the best album, any other "_" name a book;
  // then a directory holding "thumb" is an album (one whose "original" has
  // no levels yet opens as a collection).
  ENTRY_BY_THUMB,
  // The read-only windows': a directory holding "original" is an album,
  // whatever its name; then the generated names as above.
  ENTRY_BY_ORIGINAL,
};

// The kind of entry name (not "txt") of the collection directory dir.
e_entry_kind_t entry_kind(const std::string& dir, const std::string& name, e_entry_rule_t rule);

}  // namespace tavolin
