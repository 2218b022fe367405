#pragma once
// What a screen reader says of the windows' controls. A control whose own
// text does not tell what it is (a picture's button, a check box whose
// caption stands beside it, an entry, a spin button, a text view) gets a
// name; a control of a row gets the row's subject (its photo's or album's
// name) as its description, so that "Open" or "Best" is never heard
// without the row it acts on. Nothing on the screen changes.
//
// A control is given what it says only when a screen reader first asks
// for it, as GTK makes its accessible, never before: the program makes no
// accessible of its own. The rows of a large album hold thousands of
// controls (made up front, their accessibles would cost a window of a
// thousand rows a fifth of a second more to open and again to close, for
// nobody listening); and an accessible made while no screen reader reads
// it tells the accessibility bridge of its changes (a spin button of its
// value), which then keeps it past its widget's end and asks each client
// that connects later for the state of what is gone.

#include <functional>
#include <string>
#include <utility>

#include <atkmm/object.h>
#include <glibmm/ustring.h>
#include <gtkmm/label.h>
#include <gtkmm/widget.h>

#include "utility/catalog/tavolin_messages.h"

namespace tavolin {

// What a control says: its name (left empty: GTK's own, its label's
// text) and its description.
using speech_t = std::function<void(Glib::ustring& name, Glib::ustring& description)>;

// A control named name.
speech_t named(const Glib::ustring& name);
// A control named by catalog message name_id.
speech_t named(plimlib::e_message_t name_id);
// A control of several alike named by catalog message name_id and, after
// it, message part_id, what this one is for ("Browse, Album root").
speech_t named(plimlib::e_message_t name_id, plimlib::e_message_t part_id);

// A control of a row says its own name and is described by the row's
// subject (in the locale's encoding; it must outlive the control).
speech_t in_row(const std::string& subject);
// The same, named by catalog message name_id.
speech_t in_row(plimlib::e_message_t name_id, const std::string& subject);
// A control named by the row's subject itself (a photo's button).
speech_t named_by(const std::string& subject);

// Sets what speech gives on accessible.
void say(AtkObject* accessible, const speech_t& speech);

// A control that says speech once a screen reader asks for it.
template <class Widget>
class Spoken : public Widget {
 public:
  using Widget::Widget;
  // What the control will say; said at once where a screen reader has
  // asked for the control already (a text that follows what the control
  // shows).
  void set_speech(speech_t speech) {
    m_speech = std::move(speech);
    if (m_asked) Widget::get_accessible();
  }

 protected:
  Glib::RefPtr<Atk::Object> get_accessible_vfunc() override {
    Glib::RefPtr<Atk::Object> accessible = Widget::get_accessible_vfunc();
    if (!accessible) return accessible;
    m_asked = true;
    if (m_speech) {
      say(accessible->gobj(), m_speech);
      m_speech = nullptr;  // said once: GTK keeps the accessible
    }
    return accessible;
  }

 private:
  speech_t m_speech;
  bool m_asked = false;
};

// caption names widget: as the widget's label (the relation a screen
// reader follows) and as its name.
template <class Widget>
void caption_for(Gtk::Label& caption, Spoken<Widget>& widget) {
  caption.set_mnemonic_widget(widget);
  widget.set_speech(named(caption.get_text()));
}

}  // namespace tavolin
