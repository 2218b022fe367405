#pragma once
// The dialog that makes a collection (book directory) below the hub's
// directory, or rewrites the title, comments and private flag of one that
// exists. APPLY and OK do all the work: the directory, its comment files,
// its marker, its index page and the parent's; where the comment files
// could not be written, the dialog stays open with the typed texts.

#include <string>

#include <gtkmm/box.h>
#include <gtkmm/checkbutton.h>
#include <gtkmm/dialog.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>

#include "album/engine/album.h"
#include "album/gui/comment_view.h"
#include "album/gui/spoken.h"

namespace tavolin {

class MakeBookDialog : public Gtk::Dialog {
 public:
  MakeBookDialog(Gtk::Window& parent, const path_t& album);
  ~MakeBookDialog() override;

  // {"", the parent directory, the name entry's text}.
  path_t get_bookdir() const;
  // Focus left the name entry: the texts and flag of the named directory
  // (none for an empty name, which names no entry).
  bool button_update(GdkEventFocus* event);

 private:
  // APPLY and OK: false, with nothing written, for a name that is no new
  // collection's (not_a_new_collection: an album, a folder of the user's
  // own ...; its box names it and why) and for an empty title; false when
  // the directory or its comment files could not be made. An existing
  // collection's texts not loaded for its name yet are loaded first, as
  // button_update loads them.
  bool save();

  const path_t& m_album;
  // The name whose texts the fields were last loaded from or written to:
  // a save for it again keeps what was typed since.
  std::string m_loaded_for;
  sigc::connection m_leave_name;
  Gtk::HBox m_name_box;
  Gtk::HBox m_private_box;
  Gtk::Label m_name_label;

 public:
  Spoken<Gtk::Entry> m_name_entry;

 private:
  Gtk::Label m_private_label;

 public:
  Spoken<Gtk::CheckButton> m_private_check;

 private:
  Gtk::Label m_title_label;
  Gtk::Label m_head_label;
  Gtk::Label m_last_label;

 public:
  Spoken<Gtk::Entry> m_title_entry;
  Spoken<CommentView> m_head_view;
  Spoken<CommentView> m_last_view;

  // The values of the latest APPLY or OK, in the locale's encoding.
  std::string m_directory;
  std::string m_title;
  std::string m_head_comment;
  std::string m_last_comment;
};

}  // namespace tavolin
