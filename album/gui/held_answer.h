#pragma once
// The answers of a dialog that save (OK, APPLY): where a text the user
// typed could not be saved (an empty title refused, a full disk), the
// answer is held back, so that run() goes on and the window stays open
// with every text as typed, to be answered again once the cause is mended,
// or cancelled; the keyboard is then on what was not saved. Also a dialog
// run once, and the answers that end the loop that runs it as Cancel does.

#include <functional>

#include <gtkmm/dialog.h>

namespace tavolin {

// save(response) runs for every answer of dialog ahead of its other
// handlers (run()'s own, which each run() connects anew, and on_response);
// false holds that answer back from them. Called in the dialog's
// constructor, before any run().
void save_before_answer(Gtk::Dialog& dialog, std::function<bool(int response)> save);

// The same, and after an answer held, once save is done (it may keep the
// buttons insensitive meanwhile), focus_held on unsaved().
void save_before_answer(Gtk::Dialog& dialog, std::function<bool(int response)> save,
                        std::function<Gtk::Widget*()> unsaved);

// The keyboard focus after an answer held: on unsaved, the first text in
// the window's order that was not saved, or on OK where that is none (a
// list or a page failed). A screen reader names it, and Tab goes on from
// there, where the click on OK had left the focus nowhere.
void focus_held(Gtk::Dialog& dialog, Gtk::Widget* unsaved);

// dialog.run(), once: its answer. RESPONSE_NONE, without running it again,
// where the window was destroyed from outside, before (under a box over
// it) or while it ran (under the progress window of its answer's work).
int run_dialog(Gtk::Dialog& dialog);

// Whether an answer of run() ends the loop that runs a dialog as Cancel
// does: Cancel, the window closed, or no answer at all, which run() gives
// when the window was destroyed from outside and must not be run again.
bool ends_as_cancel(int response);

}  // namespace tavolin
