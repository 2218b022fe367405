/*
 * Builds the speech_t closures that a Spoken control runs once GTK makes its accessible, and
 * applies one to an AtkObject through say(). Each maker fills the name, the description or both. A
 * field the closure leaves empty stays as GTK set it.
 */
#include "album/gui/spoken.h"

#include "album/gui/text.h"
#include "album/gui/widget_text.h"

namespace tavolin {

void say(AtkObject* accessible, const speech_t& speech) {
  Glib::ustring name, description;
  speech(name, description);
  // An empty name or description is skipped, so GTK's own (a label's text) stays in place.
  if (!name.empty()) atk_object_set_name(accessible, name.c_str());
  if (!description.empty()) atk_object_set_description(accessible, description.c_str());
}

speech_t named(const Glib::ustring& name) {
  return [name](Glib::ustring& n, Glib::ustring&) { n = name; };
}

speech_t named(plimlib::e_message_t name_id) {
  return [name_id](Glib::ustring& n, Glib::ustring&) { n = msg_utf8(name_id); };
}

speech_t named(plimlib::e_message_t name_id, plimlib::e_message_t part_id) {
  return [name_id, part_id](Glib::ustring& n, Glib::ustring&) {
    n = msg_utf8(name_id) + ", " + msg_utf8(part_id);
  };
}

speech_t in_row(const std::string& subject) {
  // The closure holds a pointer, not a copy: subject must outlive the control, and its value when
  // said is what is heard.
  const std::string* s = &subject;
  return [s](Glib::ustring&, Glib::ustring& description) { description = to_utf8(*s); };
}

speech_t in_row(plimlib::e_message_t name_id, const std::string& subject) {
  const std::string* s = &subject;
  return [name_id, s](Glib::ustring& name, Glib::ustring& description) {
    name = msg_utf8(name_id);
    description = to_utf8(*s);
  };
}

speech_t named_by(const std::string& subject) {
  const std::string* s = &subject;
  return [s](Glib::ustring& name, Glib::ustring&) { name = to_utf8(*s); };
}

}  // namespace tavolin
