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
// "." or "..", holds a "/", is hidden or
// "lost+found", or is a name an album or collection keeps for its own
// folders ("txt", "original", "thumb", "html", a level folder).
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

}  // namespace tavolin
