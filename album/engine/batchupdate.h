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
// index page when any entry was visited. "txt", hidden directories,
// "lost+found" and empty names are passed over with everything below
// them. Removes the temporary files a killed run left in collection and
// its "txt". An album given as collection is refused. before(dir) runs
// before the work on each directory (the window shows which). False when
// anything failed: log then names each album, book, best album or
// collection that failed, with why.
bool batchupdate(const std::string& collection, const std::vector<std::string>& names,
                 const progress_signals_t& progress, std::ostream& log,
                 const std::function<void(const std::string&)>& before);

}  // namespace tavolin
