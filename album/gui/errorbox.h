#pragma once
// The error box of every window: a modal error message over parent with
// one OK button, titled with the catalog's error caption (message 25). The
// message (a catalog message) is the box's own text; the engine's log, when
// there is one, stands below it.

#include <string>

#include <gtkmm/window.h>

#include "utility/catalog/tavolin_messages.h"

namespace tavolin {

// The box of message and log (none when empty, texts in the locale's
// encoding), until the user answers it.
void show_error(Gtk::Window& parent, const std::string& message, const std::string& log);

// The error box over parent: the message, and below it the log when the
// log is not empty.
void show_error_log(Gtk::Window& parent, plimlib::e_message_t message, const std::string& log = "");

}  // namespace tavolin
