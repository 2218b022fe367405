#include "album/gui/held_answer.h"

#include "album/gui/destroyed_window.h"

namespace tavolin {

void save_before_answer(Gtk::Dialog& dialog, std::function<bool(int response)> save) {
  // Not after (glibmm's default): ahead of run()'s handler.
  dialog.signal_response().connect(
      [&dialog, save = std::move(save)](int response) {
        if (!save(response)) g_signal_stop_emission_by_name(dialog.gobj(), "response");
      },
      false);
}

void save_before_answer(Gtk::Dialog& dialog, std::function<bool(int response)> save,
                        std::function<Gtk::Widget*()> unsaved) {
  save_before_answer(dialog,
                     [&dialog, save = std::move(save), unsaved = std::move(unsaved)](int response) {
                       if (save(response)) return true;
                       focus_held(dialog, unsaved());
                       return false;
                     });
}

void focus_held(Gtk::Dialog& dialog, Gtk::Widget* unsaved) {
  if (unsaved == nullptr) unsaved = dialog.get_widget_for_response(Gtk::RESPONSE_OK);
  if (unsaved != nullptr) unsaved->grab_focus();
}

int run_dialog(Gtk::Dialog& dialog) {
  // Gone under a box over it, which ran instead.
  if (destroyed_from_outside(dialog)) return Gtk::RESPONSE_NONE;
  const int response = dialog.run();
  // Gone while the work of its answer ran: that answer is none either.
  if (destroyed_from_outside_now(dialog) || response == Gtk::RESPONSE_NONE) {
    gtk_widget_unrealize(GTK_WIDGET(dialog.gobj()));
    return Gtk::RESPONSE_NONE;
  }
  return response;
}

bool ends_as_cancel(int response) {
  return response == Gtk::RESPONSE_CANCEL || response == Gtk::RESPONSE_DELETE_EVENT ||
         response == Gtk::RESPONSE_NONE;
}

}  // namespace tavolin
