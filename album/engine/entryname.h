#pragma once
// Which names the entries of a collection may have, and which directories
// are collections, decided in one place for the windows, the updates and
// albumtool: an entry is one plain name inside its collection, so nothing
// reached through it lies outside the album root or inside an album. A
// name that is there is judged by what the disk holds under it
// (diskentry.h), before anything is written.

#include <string>

namespace tavolin {

struct disk_entry_t;

// Whether an update and the gathering of books pass over the entry name
// with everything below it: an empty name, a hidden directory (".git", a
// trash folder ".Trash-1000"), "lost+found" and a collection's own "txt".
bool is_passed_over(const std::string& name);

// Why name cannot name an entry of a collection, or nullptr: it is empty,
// "." or "..", holds a "/", is hidden or "lost+found", or is a name an
// album or collection keeps for its own folders ("txt", "original",
// "thumb", "html", a level folder).
const char* not_an_entry_name(const std::string& name);

// Why name cannot be given to a new album or collection, or nullptr: as
// not_an_entry_name(), a control character (a line end would split the
// pages' and the logs' lines), a name a disk that folds case takes for
// one of those own folders ("Original", "TXT"), and a "_" name that is no
// book's of the eight lists ("_Best", "_Holiday"). A book's name
// ("_PrintBook") is one.
const char* not_a_new_entry_name(const std::string& name);

// As not_a_new_entry_name(), and a name beginning with "_", which is read
// as a generated book's: the name of a new album.
const char* not_a_new_album_name(const std::string& name);

// Why dir cannot hold an album, or nullptr. dir is taken as what it leads
// to (links and "." followed): an album, or one of an album's or a
// collection's own folders ("original", "txt", a level ...), where an
// entry would land inside it. A collection, an album root and a folder
// of the user's own among the albums (a year folder made by hand) are
// ones, on this disk or another mounted below the root.
const char* not_an_album_holder(const std::string& dir);

// Whether dir (as what it leads to) is a folder of the user's own among
// the albums: no album, no collection the programs made (no texts: its
// own index.html stays), or a "_" folder by a name no generated book has
// ("_site", "_Holiday"). The albums in it are the user's to keep there;
// nothing is written into the folder itself.
bool is_users_own_folder(const std::string& dir);

// Why dir cannot be taken as a collection, the folder whose entries are
// albums, books and collections and which gets their pages, or nullptr:
// not_an_album_holder(), or a folder of the user's own. A folder outside
// any collection is an album root, taken even before it has its texts.
const char* not_a_collection(const std::string& dir);

// Why dir cannot be updated with everything below it, or nullptr: as
// not_a_collection(), and a book ("_" name) of a collection the programs
// made, which is updated as that collection's entry. An album root of any
// name is one.
const char* not_an_update_root(const std::string& dir);

// Why the entry name of the collection dir cannot be visited, or nullptr:
// no entry name, or on the disk nothing dir holds as a folder of its own
// (missing, a file, a symbolic link that may lead out of the collection,
// what the disk lists as "txt" ...). Another disk mounted there is
// reached. For a
// missing one the system's text. entry, when given, gets what the disk
// holds under an entry name.
const char* not_an_entry(const std::string& dir, const std::string& name,
                         disk_entry_t* entry = nullptr);

// Why the folder of an entry, judged as entry, cannot be removed or
// renamed with all it holds, or nullptr: another disk is mounted on it or
// in it, the mount's folder then in mount.
const char* not_removable(const std::string& entry_dir, const disk_entry_t& entry,
                          std::string& mount);

// Why the folder of an entry cannot take a book's name, or nullptr: it
// holds albums or collections, which would leave every page.
const char* not_a_book_to_be(const std::string& entry_dir);

// Why the entry name of the folder dir cannot be made, or written into
// where it is there, or nullptr: dir can hold no album
// (not_an_album_holder), name is no entry name, the disk holds a link, a
// file or a folder of the collection's own under it, or dir is a folder
// of the user's own and the entry no album there already.
const char* not_an_entry_place(const std::string& dir, const std::string& name);

// As not_an_entry_place(), and the entry is no album (no "original"): a
// collection, a book, a folder of the user's own, or none at all.
const char* not_an_album(const std::string& dir, const std::string& name);

// not_an_album() of the album directory dir named whole ("ROOT/trip").
const char* not_an_album_dir(const std::string& dir);

// Why name cannot be made a new album in the collection dir, or nullptr:
// not a new album's name (not_a_new_album_name), not an entry's place, or
// there already as anything but an album, into which the user may add.
const char* not_a_new_album(const std::string& dir, const std::string& name);

// Why name cannot be made a new collection in the collection dir, or have
// its texts rewritten as one, or nullptr: not an entry's place, there
// already as an album, a book, the best album or a folder of the user's
// own, or not a new entry's name.
const char* not_a_new_collection(const std::string& dir, const std::string& name);

}  // namespace tavolin
