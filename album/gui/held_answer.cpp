#include "album/gui/held_answer.h"

namespace tavolin {

void save_before_answer(Gtk::Dialog& dialog, std::function<bool(int response)> save) {
  // Not after (glibmm's default): ahead of run()'s handler.
  dialog.signal_response().connect(
      [&dialog, save = std::move(save)](int response) {
        if (!save(response)) g_signal_stop_emission_by_name(dialog.gobj(), "response");
      },
      false);
}

}  // namespace tavolin
