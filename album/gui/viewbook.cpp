/*
 * Builds the read-only collection browser: the title and both comments from the collection's text
 * files, then one table row per subdirectory made by make_subdir_rows. Each row has two callbacks
 * that receive the row's index. button_list opens the matching read-only dialog for the entry's
 * kind, and button_plimzev3 starts the outside viewer on it. After either one, the browser is
 * brought back to the front. m_program_dir and m_decoded are references that are passed on to
 * every dialog it opens.
 */
#include "album/gui/viewbook.h"

#include <gtkmm/stock.h>

#include "album/engine/collectionedit.h"
#include "album/engine/comment.h"
#include "album/engine/layout.h"
#include "album/gui/bookopen.h"
#include "album/gui/outside_programs.h"
#include "album/gui/present_again.h"
#include "album/gui/row_table.h"
#include "album/gui/screenfit.h"
#include "album/gui/text.h"
#include "album/gui/widget_text.h"

namespace tavolin {

ViewBookDialog::ViewBookDialog(Gtk::Window& parent, const path_t& collection,
                               const std::string& program_directory, decoded_budget_t& decoded)
    : Gtk::Dialog(msg_utf8(MSG_OPEN_COLLECTION), parent, true),
      m_bookdir(collection),
      m_program_dir(program_directory),
      m_decoded(decoded),
      m_separator(Gtk::ORIENTATION_HORIZONTAL) {
  // m_fulldir is computed once here; both button handlers build their paths from it.
  m_bookdir.make(m_fulldir);
  m_head_view.set_editable(false);
  m_last_view.set_editable(false);
  m_head_view.set_speech(named(MSG_HEAD_COMMENT));
  m_last_view.set_speech(named(MSG_LAST_COMMENT));
  m_title_label.set_ellipsize(Pango::ELLIPSIZE_END);
  wrap_view(m_head_view);
  wrap_view(m_last_view);
  // Lets the scrolled area follow its content's size, with 640 as the figure handed to
  // follow_content.
  follow_content(m_scrolled, 640);
  Gtk::Box& content = *get_vbox();
  content.add(m_title_label);
  content.add(m_head_view);
  content.add(m_separator);
  m_table.set_row_spacings(2);
  content.add(m_scrolled);
  // Rows attached while their table is in no window, and shown before it
  // joins one, cost GTK least (see AlbumDialog::pack_foot).
  make_items();
  m_table.show_all();
  // Called after show_all and before the table joins the scrolled window, the same order the
  // comment above asks for.
  draw_rows_unstacked(m_table);
  m_scrolled.add(m_table);
  content.add(m_last_view);
  add_button(Gtk::Stock::OK, Gtk::RESPONSE_OK);
  answer_mnemonics_at_once(*this);
  show_all_children(true);
  fit_on_show(*this);
}

// Closes the window together with its table before the members go away.
ViewBookDialog::~ViewBookDialog() { close_window(*this, m_table); }

void ViewBookDialog::on_response(int response_id) { Gtk::Dialog::on_response(response_id); }

// Loads the texts before the rows, so a failing row build still leaves the title and comments
// shown; the result is make_subdir_rows' own.
bool ViewBookDialog::make_items() {
  std::string title, head, last;
  loadcommenttxt(m_bookdir, title, head, last);
  m_title_label.set_text(to_utf8(title));
  m_head_view.show_comment(head);
  m_last_view.show_comment(last);

  // Each lambda captures this; the index is the row's position in m_items, which both handlers use
  // to read the entry's name.
  return make_subdir_rows(
      m_table, m_items, m_fulldir, [this](unsigned long i) { button_list(i); },
      [this](unsigned long i) { button_plimzev3(i); });
}

void ViewBookDialog::button_list(unsigned long i) {
  const std::string name = m_items[i].name;
  const path_t location("", m_fulldir, name);
  // The kind is judged by ENTRY_BY_ORIGINAL. In the test, notes lacks an original directory,
  // 2024trip is an album and _PrintBook is a book.
  const e_entry_kind_t kind = entry_kind(m_fulldir, name, ENTRY_BY_ORIGINAL);
  if (kind == ENTRY_ALBUM) {
    open_album_readonly(*this, location, m_program_dir, m_decoded);
  } else if (kind == ENTRY_BEST) {
    open_best_readonly(*this, location, m_program_dir, m_decoded);
  } else if (kind == ENTRY_BOOK) {
    open_book_readonly(*this, location, m_program_dir, m_decoded, book_kind(name));
  } else {
    open_collection_readonly(*this, location, m_program_dir, m_decoded);
  }
  // Brings this browser back to the front once the modal child it opened has closed.
  present_again(*this);
}

// Starts the viewer on the row's entry, then raises the browser again.
void ViewBookDialog::button_plimzev3(unsigned long i) {
  view_entry(m_program_dir, m_fulldir, m_items[i].name);
  present_again(*this);
}

}  // namespace tavolin
