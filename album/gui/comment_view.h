#pragma once
// A text view of a comment: a photo's, or a directory's head or last
// comment.

#include <string>

#include <glibmm/ustring.h>
#include <gtkmm/textview.h>

namespace tavolin {

// A comment shown as its lines of text, which Tab leaves as it leaves any
// other control: a tab character is no comment's, and a keyboard user
// would otherwise be held in the view.
class CommentView : public Gtk::TextView {
 public:
  CommentView();

  // Shows a comment as stored (in the locale's encoding, each line ended
  // by CR LF as its file holds it, or LF) as its lines, with no line end
  // after the last, the caret at the start: where a screen reader starts
  // reading.
  void show_comment(const std::string& stored);
  // show_comment of a comment read anew from its file, unless the view
  // holds what the user typed and has not saved: a text that differs from
  // the comment shown last and from this one, which stays as typed.
  void show_unless_typed(const std::string& stored);
  // The comment to store, in the locale's encoding: the one shown last,
  // byte for byte, while the view still shows it (a comment the user left
  // is never changed, nor one shown with U+FFFD); else the lines of the
  // text, each ended by LF (the engine writes CR LF), "" for no text.
  std::string comment() const;

  // What the view shows and the comment it was given last, put back into
  // a view built anew for the same comment (restore), on which
  // show_unless_typed then does as it would have on this one.
  struct held_t {
    std::string shown;  // as stored
    Glib::ustring text;
  };
  held_t held() const;
  void restore(const held_t& held);

 private:
  std::string m_shown;  // as stored
};

}  // namespace tavolin
