#pragma once
// Which names the entries of a collection may have, and which directories
// are collections, decided in one place for the windows, the updates and
// albumtool: an entry is one plain name inside its collection, so nothing
// reached through it lies outside the album root or inside an album.

#include <string>

namespace tavolin {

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
// pages' and the logs' lines) and a name beginning with "_", which the
// generated books have.
const char* not_a_new_entry_name(const std::string& name);

// Whether dir is a collection the programs made: a directory with a "txt"
// folder and no "original" (an album has one). A folder of the user's
// own (a web site beside the albums) is none.
bool is_collection_dir(const std::string& dir);

// Whether dir is an album: a directory with an "original" folder.
bool is_album_dir(const std::string& dir);

// Why dir cannot be taken as a collection, the folder whose entries are
// albums, books and collections, or nullptr: it is an album, or one of an
// album's own folders ("original", "txt", a level ...), where a page or an
// entry would land inside the album.
const char* not_a_collection(const std::string& dir);

// Why dir cannot be updated with everything below it, or nullptr: as
// not_a_collection(), and a book ("_" name) of a collection the programs
// made, which is updated as that collection's entry. An album root of any
// name is one.
const char* not_an_update_root(const std::string& dir);

// Why the entry name of the collection dir cannot be visited, or nullptr:
// no entry name, or nothing dir holds as a folder of its own (missing, a
// file, a symbolic link that may lead out of the collection). For a
// missing one the system's text.
const char* not_an_entry(const std::string& dir, const std::string& name);

// Why the entry name of the collection dir cannot be made or kept as an
// album, or nullptr: dir is no collection, name no entry name, or a
// symbolic link.
const char* not_an_album_place(const std::string& dir, const std::string& name);

// As not_an_album_place(), and the entry has no "original" folder: a
// collection or a folder of the user's own is no album.
const char* not_an_album(const std::string& dir, const std::string& name);

// not_an_album() of the album directory dir named whole ("ROOT/trip").
const char* not_an_album_dir(const std::string& dir);

}  // namespace tavolin
