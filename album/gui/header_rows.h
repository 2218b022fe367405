#pragma once
// The rows above an album dialog's table: the directory's path and the
// private marker.

#include <ostream>
#include <string>

#include <gtkmm/box.h>
#include <gtkmm/checkbutton.h>
#include <gtkmm/label.h>

#include "album/engine/album.h"
#include "album/gui/spoken.h"
#include "utility/catalog/tavolin_messages.h"

namespace tavolin {

// After an OK held: check, where dir's marker on disk is not as it is
// ticked (it could not be written or removed), else nullptr.
Gtk::Widget* unsaved_private(Gtk::CheckButton& check, const path_t& dir);

// Caption and path of the directory a dialog shows.
struct path_row_t {
  void build(plimlib::e_message_t caption_id, const std::string& dir);
  Gtk::HBox box;
  Gtk::Label caption;
  Gtk::Label path;
};

// The private marker "txt/secret.txt" with its caption (message 49),
// which names it.
struct private_row_t {
  void build(const path_t& location, bool sensitive);
  // Makes or removes location's marker as the check says; false, with the
  // marker's path and cause on log, when it is not so afterwards: the
  // window that saves it is then held open with the tick, like a text not
  // saved, and the next OK tries again.
  bool save(const path_t& location, std::ostream& log) const;
  // unsaved_private of the check.
  Gtk::Widget* unsaved(const path_t& location) { return unsaved_private(check, location); }
  Gtk::HBox box;
  Gtk::Label caption;
  Spoken<Gtk::CheckButton> check;
};

}  // namespace tavolin
