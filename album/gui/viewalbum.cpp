/*
 * Builds a read-only album window. The constructor resolves the album's directory, lays out a
 * header, the title, the private row, the head comment, a scrolled table of photo rows and the
 * last comment, and gives the window only an OK button. make_rows loads the comment texts first
 * and the album's file list second, then builds one judged row per file into a six-column table.
 * Rows are built, judged and attached with the read-only flag, so nothing here writes to disk.
 */
#include "album/gui/viewalbum.h"

#include "album/engine/comment.h"
#include "album/gui/cell_grid.h"
#include "album/gui/picture_shelf.h"
#include "album/gui/row_table.h"
#include "album/gui/screenfit.h"
#include "album/gui/text.h"
#include "utility/futil.h"
#include "utility/message.h"

namespace tavolin {

ViewAlbumDialog::ViewAlbumDialog(Gtk::Window& parent, const path_t& location,
                                 const std::string& programdir, decoded_budget_t& decoded)
    : AlbumDialog(parent, MSG_OPEN_COLLECTION, programdir, decoded), m_location(location) {
  // Fills m_albumdir, the full directory path, from the location; the header below shows it.
  m_location.make(m_albumdir);
  Gtk::Box& content = *get_content_area();
  m_header.build(MSG_ALBUM, m_albumdir);
  m_header.caption.set_width_chars(20);
  m_header.path.set_width_chars(50);
  content.add(m_header.box);
  m_title.set_ellipsize(Pango::ELLIPSIZE_END);
  content.add(m_title);
  m_head.set_editable(false);
  m_head.set_speech(named(MSG_HEAD_COMMENT));
  m_last.set_speech(named(MSG_LAST_COMMENT));
  wrap_view(m_head);
  wrap_view(m_last);
  // Passing false builds the private row inert, so the album's private marker is shown but cannot
  // be changed.
  m_private.build(m_location, false);
  content.add(m_private.box);
  content.add(m_head);
  make_rows();
  m_scrolled.set_redraw_on_allocate(true);
  // Shown before they join the window, as AlbumDialog::pack_foot tells.
  m_table.show_all();
  m_scrolled.add(m_table);
  content.pack_start(m_scrolled, Gtk::PACK_EXPAND_WIDGET, 0);
  m_last.set_editable(false);
  content.add(m_last);
  add_button("_OK", Gtk::RESPONSE_OK);
  answer_mnemonics_at_once(*this);
  show_all_children(true);
  // Focus goes to a row only after show_all_children, once the rows exist and are visible.
  focus_first_row();
  fit_on_show(*this);
}

// Lets close_window tear down the window together with its row table before the members are
// destroyed.
ViewAlbumDialog::~ViewAlbumDialog() { close_window(*this, m_table); }

// Passes the response straight on, with nothing saved, since every control is read-only.
void ViewAlbumDialog::on_response(int response) { Gtk::Dialog::on_response(response); }

bool ViewAlbumDialog::make_rows() {
  // Clears the table and the old rows first, so a second call never leaves stale widgets attached.
  empty_table(m_table);
  m_table.resize(1, 1);
  m_items.clear();

  std::string title, head, last;
  loadcommenttxt(m_location, title, head, last);
  m_title.set_text(to_utf8(title));
  m_head.show_comment(head);
  m_last.show_comment(last);

  // If the file list fails to load, the title and comments set above stay shown over an empty
  // table.
  if (!load_album_files(m_location, m_good, m_fail, m_album, m_names)) return false;
  // Rows hold widgets: made in place, once, never moved.
  std::vector<item_t>(m_names.size()).swap(m_items);
  // One cell place per name, six columns wide; cell_place below uses the same width of 6.
  size_table(m_table, m_names.size(), 6);
  picture_shelf_t shelf(m_decoded);
  unsigned long i = 0;
  for (const std::string& name : m_names) {
    item_t& item = m_items[i];
    // A photo's EXIF lines show even when its thumbnail did not load.
    item.build(m_album, name, m_programdir, shelf, false);
    item.judge(m_good, m_fail, false);
    // The post-increment gives row 0 the first place, row 1 the next, following m_names in order.
    item.attach(m_table, cell_place(i++, 6), item.name_label, &item.judgement_box);
  }
  return true;
}

}  // namespace tavolin
