#pragma once
// Making a new album from chosen camera files, and bringing an album's
// levels and pages up to date. Both report progress on four signals:
// copying, shrinking, the album pages and the zoom pages.

#include <ostream>
#include <string>
#include <vector>

#include <sigc++/sigc++.h>

#include "album/engine/album.h"

namespace tavolin {

// Copies files of directory from into the album at path (whose directory
// and "txt" the caller has made), builds their levels and writes the
// pages. A copy that cannot be written (a full disk) ends it with false
// and its lines on log. A file that costs only itself (a name that is no
// file name, such as "../x.JPG" or "sub/x.JPG"; a name in from that is not
// a regular file, a camera file that cannot be read, a photo that cannot
// be decoded, a movie that cannot be converted; not copied: a file whose
// name the album holds with other bytes, whose file stays as it is, and a
// file whose zoom pages or movie levels would be those of a file in the
// album or of one before it in files) leaves the others to be made: the
// pages are written (listing the files in "original" without levels by
// their camera file), and the result is false. After the steps' lines,
// log gets one line per such file: its name and why, in words the user
// can act on. A path that is no entry's place (not_an_entry_place,
// entryname.h: a name with a "/", "..", an album's folder, a link, a
// collection that is an album) is refused and named, nothing touched.
bool makealbumwithrotate(const std::string& from, const std::vector<files_t>& files,
                         const path_t& path, sigc::signal<void, double>& copying,
                         sigc::signal<void, double>& shrinking, sigc::signal<void, double>& pages,
                         sigc::signal<void, double>& zoom_pages, std::ostream& log);

// Remakes the missing levels of files (all levels of a file with a
// rotation) and rewrites the pages, as makealbumwithrotate does after its
// copy, with the same lines on log. A file whose zoom pages or movie levels
// another file of the album holds (nameclash.h), and a camera file's name
// that holds only the empty file a killed import left (is_unfinished_copy,
// safefile.h; an import of the card file mends it), get none made and are
// told of as failed ones. A path that is no album (not_an_album,
// entryname.h: as for makealbumwithrotate, and no "original" folder) is
// refused and named, nothing touched. copying is not used.
bool updatealbum(const path_t& path, const std::vector<files_t>& files,
                 sigc::signal<void, double>& copying, sigc::signal<void, double>& shrinking,
                 sigc::signal<void, double>& pages, sigc::signal<void, double>& zoom_pages,
                 std::ostream& log);

}  // namespace tavolin
