/*
 * Fills a row's name and its three judgement buttons from the good and fail lists. Where the
 * buttons are inert, it gives the row's button speech that reads out the name, the chosen
 * judgement and any book marks.
 */
#include "album/gui/judged_row.h"

#include "album/gui/text.h"
#include "album/gui/widget_text.h"

namespace tavolin {

void judged_row_t::judge(const best_t& good_list, const best_t& fail_list, bool sensitive) {
  name_label.show_name(to_utf8(*name));
  name_label.set_selectable(true);
  subtle.join_group(good);
  fail.join_group(good);
  // The good list wins over the fail list. A name on neither list is subtle, and only a name on
  // the fail list alone is fail.
  if (good_list.names.count(*name))
    good.set_active(true);
  else if (!fail_list.names.count(*name))
    subtle.set_active(true);
  else
    fail.set_active(true);
  Spoken<Gtk::RadioButton>* const judgements[] = {&good, &subtle, &fail};
  for (size_t k = 0; k < MSG_JUDGEMENTS.size(); ++k) {
    judgements[k]->set_sensitive(sensitive);
    set_button_text(*judgements[k], msg_utf8(MSG_JUDGEMENTS[k]));
    judgements[k]->set_speech(in_row(*name));
    judgement_box.add(*judgements[k]);
  }
  // Buttons the user can press speak for themselves. Only an inert row needs the spoken summary
  // below.
  if (sensitive) return;
  button.set_speech([this](Glib::ustring& spoken_name, Glib::ustring& description) {
    spoken_name = to_utf8(*name);
    const Gtk::RadioButton* const judged[] = {&good, &subtle, &fail};
    for (size_t k = 0; k < MSG_JUDGEMENTS.size(); ++k)
      if (judged[k]->get_active()) description = msg_utf8(MSG_JUDGEMENTS[k]);
    const Glib::ustring marks = books.marks();
    if (!marks.empty()) description += ", " + marks;
  });
}

}  // namespace tavolin
