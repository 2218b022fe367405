#pragma once
// The batch update of a collection, as the edit hub's update button and
// albumtool batch-update run it: every album below the chosen entries is
// brought up to date, then the pages gathered from the albums (best
// albums, books, collection index pages), so that those list every photo
// the same run made.

#include <array>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <sigc++/sigc++.h>

namespace tavolin {

// The six progress signals of a progress window (1 to 4 for albums, 5 and
// 6 for book pages).
using progress_signals_t = std::array<sigc::signal<void, double>*, 6>;

// Updates the entries names of the collection directory collection and
// everything below them, as one run: first every album (updatealbum over
// every file of its "original"), then, depth first in ascending order,
// "_Best" (makebesthtml), the other "_" books (makebestbookhtml) and each
// collection's index page after its contents, and last collection's own
// index page when any entry was visited. A folder below that the programs
// did not make as a collection (no texts: a web site beside the albums)
// gets no page and no book, its albums are updated all the same; a "_"
// folder by a name no generated book has (the user's "_site") and
// everything in it, "txt", hidden directories and "lost+found" below are
// passed over; another disk mounted below is updated as what it holds. A
// name that is no entry of collection (not_an_entry: a path, a hidden
// folder, what the disk lists as "txt", a link ...) is refused and named,
// the others are updated. Removes the temporary files a killed run left in
// collection and its "txt". An album, a folder of one or a book given as
// collection is refused (not_an_update_root). before(dir) runs before the
// work on each directory (the window shows which). False when anything
// failed: log then names each album, book, best album or collection that
// failed, and each folder that could not be listed, with why.
bool batchupdate(const std::string& collection, const std::vector<std::string>& names,
                 const progress_signals_t& progress, std::ostream& log,
                 const std::function<void(const std::string&)>& before);

// The entries an update of the whole collection visits: its
// subdirectories in ascending order, less those is_passed_over(). False,
// with the directory and why on log, when it cannot be listed.
bool update_entries(std::vector<std::string>& out, const std::string& collection,
                    std::ostream& log);

}  // namespace tavolin
