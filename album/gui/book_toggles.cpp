/*
 * Fills, locks, clears and reads a row's six book toggles, with index k tying the label
 * MSG_BOOK_LISTS[k] to the list book_kinds[k].
 */
#include "album/gui/book_toggles.h"

#include "album/gui/widget_text.h"

namespace tavolin {

void book_toggles_t::build(const album_t& album, const std::string& name) {
  for (unsigned k = 0; k < MSG_BOOK_LISTS.size(); ++k) {
    set_button_text(toggle[k], msg_utf8(MSG_BOOK_LISTS[k]));
    // Active when list k of the album already holds name.
    toggle[k].set_active(album.list(book_kinds[k]).names.count(name) != 0);
    toggle[k].set_speech(in_row(name));
    box.add(toggle[k]);
  }
}

void book_toggles_t::set_editable(bool editable) {
  for (Gtk::CheckButton& t : toggle) {
    t.set_sensitive(editable);
    t.set_can_focus(editable);
    t.set_focus_on_click(editable);
  }
}

void book_toggles_t::clear() {
  for (Gtk::CheckButton& t : toggle) t.set_active(false);
}

Glib::ustring book_toggles_t::marks() const {
  Glib::ustring marks;
  for (unsigned k = 0; k < MSG_BOOK_LISTS.size(); ++k) {
    if (!toggle[k].get_active()) continue;
    // The separator goes only between labels. With nothing ticked the result is empty; with best
    // and sale ticked it holds their two labels joined by one ", ".
    if (!marks.empty()) marks += ", ";
    marks += msg_utf8(MSG_BOOK_LISTS[k]);
  }
  return marks;
}

}  // namespace tavolin
