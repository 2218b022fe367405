#pragma once
// Texts into widgets: catalog messages and button labels, from the
// locale's encoding to UTF-8.

#include <glibmm/ustring.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include "utility/catalog/tavolin_messages.h"

namespace tavolin {

// The catalog's message id as widget text.
Glib::ustring msg_utf8(plimlib::e_message_t id);

// Gives a button (check, toggle or radio button too) that has no child yet
// the text label that set_label makes without an image or mnemonic: a
// shown label child, aligned on the baseline, and the style class
// "text-button", drawn alike to the pixel. set_label's own path matches
// each button against the whole theme for an image spacing that a text
// alone never uses: too slow for the rows of a large album. get_label()
// then gives "": the text is the child's.
void set_button_text(Gtk::Button& button, const Glib::ustring& text);

// The label's text selectable, to be copied, where it has one. A
// selectable label is a Tab stop, and an empty one a stop a screen reader
// names by nothing.
void select_text(Gtk::Label& label);

}  // namespace tavolin
