/*
 * Builds, fills and saves the one-book dialog. The constructor packs the frame's top, fills the
 * rows from every album under the book's holding directory, packs the foot, and then hooks save
 * into the dialog's answers. make_rows loads the albums and counts the names in the chosen list of
 * each, so that m_rows gets its final size before any row is attached. save writes the title,
 * comments and private marker, then rebuilds the book behind the progress window.
 */
#include "album/gui/bestbook.h"

#include <iostream>
#include <sstream>

#include "album/engine/best.h"
#include "album/engine/book.h"
#include "album/engine/comment.h"
#include "album/engine/layout.h"
#include "album/engine/scan.h"
#include "album/gui/cell_grid.h"
#include "album/gui/errorbox.h"
#include "album/gui/held_answer.h"
#include "album/gui/picture_shelf.h"
#include "album/gui/row_table.h"
#include "album/gui/text.h"
#include "utility/futil.h"

namespace tavolin {

namespace {

// A kind at or past bestname_count reads the album's best list; every other kind is asked of
// album.list.
const best_t& list_of(const album_t& album, e_bestname_t kind) {
  if (static_cast<unsigned>(kind) >= bestname_count) return album.m_best;
  return album.list(kind);
}

}  // namespace

BestBookDialog::BestBookDialog(Gtk::Window& parent, const path_t& book,
                               const std::string& program_directory, decoded_budget_t& decoded,
                               e_bestname_t kind, bool editable)
    : AlbumDialog(parent, MSG_BEST_PHOTOS, program_directory, decoded),
      m_editable(editable),
      m_book(book),
      m_kind(kind),
      m_progwin(*this) {
  std::string full;
  m_book.make(full);
  pack_top(full, m_book, m_editable);
  make_rows();
  pack_foot(m_comments, m_book, m_editable);
  save_before_answer(
      *this,
      [this](int response) {
        // Saving runs only for APPLY, or for OK when editable; every other answer, and OK of the
        // read-only dialog, passes as true without saving.
        return (response != Gtk::RESPONSE_APPLY && !(response == Gtk::RESPONSE_OK && m_editable)) ||
               save();
      },
      [this] { return unsaved_text(m_comments, m_rows, m_book); });
}

BestBookDialog::~BestBookDialog() { close_window(*this, m_table); }

void BestBookDialog::make_rows() {
  const std::string holding = collectiondir(m_book);
  std::list<std::string> names;
  libutils::getdirs(names, holding);
  names.reverse();
  names.remove_if(not_gathered);
  const path_t base(holding, "", "");
  std::list<albumdir_t> pairs;
  hierar_albums(pairs, base, names);
  sort_albums(pairs);
  load_albums(m_albums, base, pairs);

  // Counted first so that m_rows is made once at its final size. For example, two albums with 3
  // and 4 names in the list give 7 rows, and a table of 7 cells, each 5 table rows high.
  std::size_t count = 0;
  for (const album_t& album : m_albums) count += list_of(album, m_kind).names.size();
  // Rows hold widgets: made in place, once, never moved.
  std::vector<item_t>(count).swap(m_rows);
  size_table(m_table, count, 5);

  picture_shelf_t shelf(m_decoded);
  // i walks m_rows in album order and places each row's cell. With 3 cells per line, row 4 goes to
  // column 1, starting at table row 5.
  unsigned long i = 0;
  for (const album_t& album : m_albums) {
    for (const std::string& name : list_of(album, m_kind).names) {
      item_t& row = m_rows[i];
      std::string rel;
      album.path.submake(rel);
      row.caption = "../" + rel + "/" + name;
      row.caption_label.show_name(to_utf8(row.caption));
      row.caption_label.set_selectable(true);
      row.build(album, name, m_programdir, shelf, false);
      row.attach(m_table, cell_place(i++, 5), row.caption_label);
    }
  }
}

bool BestBookDialog::save() {
  std::ostringstream comment_log;
  // accept_title short-circuits: when the title is refused, no comment is saved, and unsaved_text
  // then points at the title entry.
  const bool texts_saved =
      m_comments.accept_title(*this) && m_comments.save(prepare_txt_dir(m_book), comment_log);
  // The private marker is saved even when the texts were not; both write to the same log, which is
  // shown once.
  const bool marked = m_private.save(m_book, comment_log);
  if (!comment_log.str().empty()) show_error_log(*this, MSG_ERROR_NOT_SAVED, comment_log.str());
  m_progwin.clear();
  m_progwin.show();
  std::ostringstream log;
  // The book is rebuilt even when a text failed to save. A failed rebuild is reported but leaves
  // the result unchanged, so it alone never keeps the dialog open.
  const bool made = makebestbookhtml(m_book, m_kind, m_progwin.signal5, m_progwin.signal6, log);
  m_progwin.hide();
  if (!made) show_error_log(*this, MSG_ERROR_NOT_SAVED, log.str());
  return texts_saved && marked;
}

}  // namespace tavolin
