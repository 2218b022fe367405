#include "album/gui/errorbox.h"

#include <gtkmm/messagedialog.h>
#include <gtkmm/scrolledwindow.h>

#include <algorithm>
#include <vector>

#include "album/gui/screenfit.h"
#include "album/gui/text.h"
#include "utility/catalog/tavolin_messages.h"
#include "utility/message.h"

namespace tavolin {

void show_error(Gtk::Window& parent, const std::string& message, const std::string& log) {
  // The message is the box's own text, in a label of its own that a
  // screen reader reads out as the box opens.
  Gtk::MessageDialog box(parent, to_utf8(message), false, Gtk::MESSAGE_ERROR, Gtk::BUTTONS_OK,
                         true);
  box.set_title(to_utf8(plimlib::getmsg(tavolin::MSG_ERROR_TITLE)));
  // The log of a whole card can run to hundreds of lines: it scrolls below
  // the message, inside the box, which never grows past the screen.
  Gtk::ScrolledWindow scrolled;
  if (!log.empty()) {
    box.set_secondary_text(to_utf8(log));
    Gtk::Box* area = box.get_message_area();
    const std::vector<Gtk::Widget*> children = area->get_children();
    // The secondary text's label.
    auto& text = dynamic_cast<Gtk::Label&>(*children.back());
    text.reference();
    area->remove(text);
    scrolled.add(text);
    text.unreference();
    // A screen reader reads a dialog's labels as it opens, but none inside
    // a scroll pane: the log, which names each file that failed and why,
    // is heard as Tab reaches it, as a selectable label.
    text.set_selectable(true);
    text.set_can_focus(true);
    // Room for the title, the message, the icon's margins and the OK button.
    follow_content(scrolled, std::max(100, work_area(box).get_height() - 200));
    scrolled.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    area->pack_start(scrolled, Gtk::PACK_EXPAND_WIDGET);
    scrolled.show();
  }
  // Return answers the box, as it did before the text could scroll.
  box.set_default_response(Gtk::RESPONSE_OK);
  if (Gtk::Widget* ok = box.get_widget_for_response(Gtk::RESPONSE_OK)) ok->grab_focus();
  fit_on_show(box);
  box.run();
}

void show_error_log(Gtk::Window& parent, plimlib::e_message_t message, const std::string& log) {
  show_error(parent, plimlib::getmsg(message), log);
}

}  // namespace tavolin
