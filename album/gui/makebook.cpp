#include "album/gui/makebook.h"

#include <iostream>
#include <sstream>

#include <gtkmm/stock.h>

#include "album/engine/bookindex.h"
#include "album/engine/collectionedit.h"
#include "album/engine/comment.h"
#include "album/engine/diskentry.h"
#include "album/engine/entryname.h"
#include "album/engine/util.h"
#include "album/gui/comment_rows.h"
#include "album/gui/errorbox.h"
#include "album/gui/header_rows.h"
#include "album/gui/held_answer.h"
#include "album/gui/screenfit.h"
#include "album/gui/text.h"
#include "album/gui/widget_text.h"
#include "utility/futil.h"

namespace tavolin {

MakeBookDialog::MakeBookDialog(Gtk::Window& parent, const path_t& album)
    : Gtk::Dialog(msg_utf8(MSG_NEW_COLLECTION), parent, true),
      m_album(album),
      m_name_box(false, 0),
      m_private_box(false, 0) {
  m_name_entry.set_text("");
  m_name_label.set_width_chars(20);
  m_name_label.set_text(msg_utf8(MSG_BOOK_NAME));
  m_name_entry.set_width_chars(50);
  m_name_box.pack_start(m_name_label, Gtk::PACK_SHRINK, 0);
  m_name_box.add(m_name_entry);
  Gtk::Box& content = *get_vbox();
  content.add(m_name_box);

  m_private_check.set_active(get_private(m_album));
  m_private_label.set_text(msg_utf8(MSG_PRIVATE));
  m_private_box.pack_start(m_private_label, Gtk::PACK_SHRINK, 0);
  m_private_box.add(m_private_check);
  content.add(m_private_box);

  m_title_label.set_width_chars(20);
  m_title_label.set_text(msg_utf8(MSG_TITLE_CAPTION));
  m_title_entry.set_width_chars(50);
  content.add(m_title_label);
  content.add(m_title_entry);
  m_head_view.set_size_request(300, 60);
  m_last_view.set_size_request(300, 60);
  wrap_view(m_head_view);
  wrap_view(m_last_view);
  m_head_label.set_width_chars(20);
  m_head_label.set_text(msg_utf8(MSG_HEAD_COMMENT));
  content.add(m_head_label);
  content.add(m_head_view);
  m_last_label.set_width_chars(20);
  m_last_label.set_text(msg_utf8(MSG_LAST_COMMENT));
  content.add(m_last_label);
  content.add(m_last_view);
  caption_for(m_name_label, m_name_entry);
  caption_for(m_private_label, m_private_check);
  caption_for(m_title_label, m_title_entry);
  caption_for(m_head_label, m_head_view);
  caption_for(m_last_label, m_last_view);

  m_leave_name = m_name_entry.signal_focus_out_event().connect(
      sigc::mem_fun(*this, &MakeBookDialog::button_update), true);
  add_button(Gtk::Stock::OK, Gtk::RESPONSE_OK);
  add_button(Gtk::Stock::APPLY, Gtk::RESPONSE_APPLY);
  add_button(Gtk::Stock::CANCEL, Gtk::RESPONSE_CANCEL);
  show_all_children(true);
  fit_on_show(*this);
  // The next OK writes every text again: the first is unsaved, the name
  // where it is refused or no directory has it, the private check where
  // the marker is not as ticked (but a refused title is the one to mend).
  save_before_answer(
      *this,
      [this](int response) {
        return (response != Gtk::RESPONSE_APPLY && response != Gtk::RESPONSE_OK) || save();
      },
      [this]() -> Gtk::Widget* {
        const path_t book = get_bookdir();
        if (not_a_new_collection(book.middle, book.album)) return &m_name_entry;
        std::string dir;
        book.make(dir);
        if (m_title_entry.get_text().empty()) return &m_title_entry;
        if (!is_exist(dir)) return &m_name_entry;
        if (Gtk::Widget* check = unsaved_private(m_private_check, book)) return check;
        return &m_title_entry;
      });
}

MakeBookDialog::~MakeBookDialog() {
  // A focused entry loses its focus while the members are torn down.
  m_leave_name.disconnect();
}

path_t MakeBookDialog::get_bookdir() const {
  std::string parent;
  m_album.make(parent);
  return path_t("", parent, from_utf8(m_name_entry.get_text()));
}

bool MakeBookDialog::button_update(GdkEventFocus*) {
  const path_t book = get_bookdir();
  if (book.album.empty()) return false;
  std::string title, head, last;
  loadcommenttxt(book, title, head, last);
  if (!title.empty()) m_title_entry.set_text(to_utf8(title));
  if (!head.empty()) m_head_view.show_comment(head);
  if (!last.empty()) m_last_view.show_comment(last);
  m_private_check.set_active(get_private(book));
  m_loaded_for = book.album;
  show_all_children(true);
  return true;
}

bool MakeBookDialog::save() {
  // Refused before anything is written: nothing is made outside the
  // collection, over a folder it keeps for its own or over an album, and
  // nothing of a collection without a title stays on disk.
  const path_t book = get_bookdir();
  if (const char* why = not_a_new_collection(book.middle, book.album)) {
    show_error_log(*this, MSG_ERROR_BAD_NAME, book.album + ": " + why);
    return false;
  }
  // An answer given from the name entry, which the keyboard never left:
  // the collection's own texts, never the ones it did not give.
  if (book.album != m_loaded_for && judge_entry(book.middle, book.album).kind == DISK_COLLECTION)
    button_update(nullptr);
  if (!accept_title(*this, m_title_entry)) return false;
  std::string title, head, last;
  comment_texts(m_title_entry, m_head_view, m_last_view, title, head, last);
  book.make(m_directory);
  m_title = title;
  m_head_comment = head;
  m_last_comment = last;
  std::ostringstream log;
  if (!make_album_dir(book, m_title, m_head_comment, m_last_comment, m_private_check.get_active(),
                      log)) {
    show_error_log(*this, MSG_ERROR_NOT_SAVED, log.str());
    return false;
  }
  m_loaded_for = book.album;
  // The book's page, then the collection's that lists it.
  std::ostringstream page_log;
  if (!makehtmlbook(book, page_log) || !makehtmlbook(m_album, page_log))
    show_error_log(*this, MSG_ERROR_NOT_SAVED, page_log.str());
  return true;
}

}  // namespace tavolin
