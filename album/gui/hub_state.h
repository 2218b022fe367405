#pragma once
// What the user typed or ticked in an edit hub and has not saved, with
// where the keyboard was: kept for as long as the user edits that
// collection, across the hub's own rebuilds and across the hubs its opener
// builds anew from disk after the hub's own buttons (a new collection, a
// new album, the browser, an update), each of which shows it again.

#include <sys/types.h>

#include <map>
#include <string>
#include <utility>

#include <glibmm/ustring.h>
#include <gtkmm/dialog.h>

#include "album/gui/comment_view.h"

namespace tavolin {

// Where a hub opened anew after the new-album or new-collection dialog of
// another puts the focus, so that the keyboard's place is kept: on the
// Open of the row named row (the album or collection made), else on the
// button that opened the dialog (response); nowhere of its own after any
// other answer.
struct hub_focus_t {
  int response = Gtk::RESPONSE_NONE;
  std::string row;  // in the locale's encoding
};

// A directory as the file system knows it, whatever its name: a rename
// keeps it. {0, 0} where it cannot be read.
using entry_id_t = std::pair<dev_t, ino_t>;
entry_id_t entry_id(const std::string& path);

// The rows' names and private ticks that differ from what was read from
// disk, by each row's directory, so that each stays with the album it was
// typed for when that album has another name on disk after a save.
struct typed_rows_t {
  std::map<entry_id_t, Glib::ustring> names;
  std::map<entry_id_t, bool> checks;
};

// One hub's state handed to the next on the same collection, which shows
// each typed text while it differs from what was read, and around it what
// the disk has now.
struct hub_state_t {
  std::string collection;  // the hub's full directory; another's ignores it
  Glib::ustring title, read_title;
  CommentView::held_t head, last;
  bool private_tick = false, read_private = false;
  typed_rows_t rows;
  hub_focus_t focus;
};

}  // namespace tavolin
