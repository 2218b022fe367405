#pragma once
// The answers of a dialog that save (OK, APPLY): where a text the user
// typed could not be saved (an empty title refused, a full disk), the
// answer is held back, so that run() goes on and the window stays open
// with every text as typed, to be answered again once the cause is mended,
// or cancelled.

#include <functional>

#include <gtkmm/dialog.h>

namespace tavolin {

// save(response) runs for every answer of dialog ahead of its other
// handlers (run()'s own, which each run() connects anew, and on_response);
// false holds that answer back from them. Called in the dialog's
// constructor, before any run().
void save_before_answer(Gtk::Dialog& dialog, std::function<bool(int response)> save);

}  // namespace tavolin
