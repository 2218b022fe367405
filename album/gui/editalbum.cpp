/*
 * Builds the album editor's grid of files and saves what it edits. The constructor loads the
 * album, lays out one cell per file with the comment rows below, and makes save the step taken for
 * OK and APPLY. The toggles of each cell change the good, fail and book lists in memory and mark
 * them dirty, while the rotate controls only preview a turned picture. save writes the lists, the
 * texts, the photo comments and the private mark, then rebuilds the album's pages and, when due,
 * the best album, with progress shown.
 */
#include "album/gui/editalbum.h"

#include <sys/stat.h>

#include <iostream>
#include <iterator>
#include <sstream>

#include "album/engine/best.h"
#include "album/engine/comment.h"
#include "album/engine/layout.h"
#include "album/engine/makealbum.h"
#include "album/engine/thumbnail.h"
#include "album/engine/util.h"
#include "album/gui/angle_spin.h"
#include "album/gui/busy_guard.h"
#include "album/gui/cell_grid.h"
#include "album/gui/errorbox.h"
#include "album/gui/held_answer.h"
#include "album/gui/media_cell.h"
#include "album/gui/picture_shelf.h"
#include "album/gui/row_table.h"
#include "album/gui/text.h"
#include "album/gui/widget_text.h"
#include "image/imageutil.h"
#include "utility/futil.h"
#include "utility/message.h"

namespace tavolin {

EditAlbumDialog::EditAlbumDialog(Gtk::Window& parent, const path_t& location,
                                 const std::string& programdir, decoded_budget_t& decoded)
    : AlbumDialog(parent, MSG_EDIT, programdir, decoded), m_location(location), m_progress(*this) {
  // m_albumdir is filled here before pack_top and later saves use it.
  location.make(m_albumdir);
  pack_top(m_albumdir, location, true);
  make_rows();
  pack_foot(m_comments, location, true);
  // Answers other than APPLY and OK pass without a save; for those two the answer stands on save's
  // result, and the second callback names the first widget with unsaved text.
  save_before_answer(
      *this,
      [this](int response) {
        if (response != Gtk::RESPONSE_APPLY && response != Gtk::RESPONSE_OK) return true;
        busy_t busy(*this);
        return save();
      },
      [this] { return unsaved_text(m_comments, m_items, m_location); });
}

EditAlbumDialog::~EditAlbumDialog() { close_window(*this, m_table); }

bool EditAlbumDialog::make_rows() {
  // Emptied and shrunk first, so a rebuild keeps no cell of an earlier load; a failed load leaves
  // the table empty and returns false.
  empty_table(m_table);
  m_table.resize(1, 1);
  m_items.clear();

  if (!load_album_files(m_location, m_good, m_fail, m_album, m_names)) return false;
  // Sized once: handlers find their row by index and widgets never move.
  std::vector<item_t>(m_names.size()).swap(m_items);
  // Six table rows per cell; cell_place below must use the same span or cells overlap.
  size_table(m_table, m_items.size(), 6);

  picture_shelf_t shelf(m_decoded);
  unsigned long i = 0;
  for (const std::string& name : m_names) {
    item_t& item = m_items[i];
    const bool shown = item.build(m_album, name, m_programdir, shelf, true, true);
    // Only a shown photo gets the rotate controls; other media keep their cell without them.
    const bool shown_photo = shown && media_kind(name) == MEDIA_PHOTO;
    item.judge(m_good, m_fail, true);
    set_button_text(item.rotate, msg_utf8(MSG_ROTATE));
    item.rotate.set_speech(in_row(name));
    item.angle.set_speech(in_row(MSG_ROTATE, name));
    item.angle.set_wrap(false);
    // Range 0 to 270 in steps of 90 without wrapping, so the spin holds only 0, 90, 180 or 270; it
    // stays insensitive until the rotate toggle is ticked.
    item.angle.configure(Gtk::Adjustment::create(0, 0, 270, 90, 90, 0), 0, 0);
    item.angle.set_value(0);
    item.angle.set_sensitive(false);
    if (shown_photo) {
      item.judgement_box.add(item.rotate);
      item.judgement_box.add(item.angle);
    }
    item.attach(m_table, cell_place(i, 6), item.name_label, &item.judgement_box);

    // Connected last, so that the first states above fire nothing.
    item.good.signal_toggled().connect(row_handler(this, &EditAlbumDialog::button_good, i));
    // row_handler binds the row index (and for books the kind k), which is how each handler finds
    // its item.
    item.subtle.signal_toggled().connect(row_handler(this, &EditAlbumDialog::button_subtle, i));
    item.fail.signal_toggled().connect(row_handler(this, &EditAlbumDialog::button_fail, i));
    item.rotate.signal_clicked().connect(row_handler(this, &EditAlbumDialog::button_is_rotate, i));
    item.angle.signal_value_changed().connect(
        row_handler(this, &EditAlbumDialog::button_rotate, i));
    for (unsigned k = 0; k < std::size(book_kinds); ++k)
      item.books.toggle[k].signal_toggled().connect(
          row_handler(this, &EditAlbumDialog::button_book, i, k));
    ++i;
  }
  return true;
}

void EditAlbumDialog::button_good(unsigned long i) {
  item_t& item = m_items[i];
  if (item.good.get_active())
    m_good.names.insert(*item.name);
  else
    m_good.names.erase(*item.name);
  // Marked dirty on every toggle, even when the set ends as it started.
  m_good.dirty = true;
}

void EditAlbumDialog::button_subtle(unsigned long i) {
  // Ticking subtle clears the book choices; unticking leaves them as they are.
  if (m_items[i].subtle.get_active()) m_items[i].books.clear();
}

void EditAlbumDialog::button_fail(unsigned long i) {
  item_t& item = m_items[i];
  if (item.fail.get_active()) {
    m_fail.names.insert(*item.name);
    m_fail.dirty = true;
    // A failed photo is taken out of every book.
    item.books.clear();
  } else {
    m_fail.names.erase(*item.name);
    m_fail.dirty = true;
  }
}

void EditAlbumDialog::button_book(unsigned long i, unsigned k) {
  item_t& item = m_items[i];
  best_t& list = m_album.list(book_kinds[k]);
  if (item.books.toggle[k].get_active()) {
    list.names.insert(*item.name);
    list.dirty = true;
    // Ticking good fires button_good, so a photo put in a book also joins the good list.
    item.good.set_active(true);
  } else {
    list.names.erase(*item.name);
    list.dirty = true;
  }
}

void EditAlbumDialog::button_is_rotate(unsigned long i) {
  m_items[i].angle.set_sensitive(m_items[i].rotate.get_active());
}

void EditAlbumDialog::button_rotate(unsigned long i) {
  item_t& item = m_items[i];
  // q is the count of quarter turns read from the spin; 0 shows the ordinary thumbnail again.
  const unsigned long q = angle_quarter_turns(item.angle, *item.name);
  // What OK will save: count 0 keeps the photo's files as they are; any
  // other count turns the upright camera picture (turns do not add up).
  libgr::image2d_t source, target;
  bool loaded;
  if (q == 0) {
    loaded = load_scaled_thumbnail(source, m_location, *item.name, get_scale_factor());
  } else {
    // A non-zero width means the upright picture was loaded by an earlier turn; it is kept in the
    // item and reused, not read again.
    loaded = item.upright.width != 0 ||
             load_scaled_upright(item.upright, m_location, *item.name, get_scale_factor());
    if (loaded) source = item.upright;
  }
  // On a failed load or rotation the button keeps the picture it had.
  if (!loaded) {
    libutils::error();
    std::cerr << *item.name << ": load_scaled_thumbnail() fail." << std::endl;
    return;
  }
  if (!libgr::rotate(q, target, source)) {
    libutils::error();
    std::cerr << *item.name << ": rotate() fail." << std::endl;
    return;
  }
  // Only the preview changes; the turn reaches the files through selected_files when OK is
  // pressed.
  item.button.set(target);
}

bool EditAlbumDialog::save_all_comment(bool& goodchanged, std::ostream& log) {
  bool saved = true;
  // Only changed comments are written, and a failure does not stop the rest.
  for (item_t& item : m_items) {
    const std::string text = item.typed_comment();
    if (text == item.comment) continue;
    if (!savephotocomment(text, m_albumdir, *item.name, log)) {
      libutils::fail_to(log, *item.name, ": save comment fail.");
      saved = false;
      continue;
    }
    item.comment = text;  // on disk: an OK again leaves it
    // A changed comment of a good photo makes the best album due for rebuilding.
    if (m_good.names.count(*item.name)) goodchanged = true;
  }
  return saved;
}

std::vector<files_t> EditAlbumDialog::selected_files() const {
  std::vector<files_t> files;
  files.reserve(m_items.size());
  for (const item_t& item : m_items)
    files.emplace_back(*item.name, angle_quarter_turns(item.angle, *item.name));
  return files;
}

bool EditAlbumDialog::save() {
  bool goodchanged = false;
  // Before the lists and the texts alike: what dead writers left there
  // may be the room they need.
  const std::string txtdir = prepare_txt_dir(m_location);
  // The lists and comments that could not be saved, told in one box.
  std::ostringstream save_log;
  const bool books_written = m_album.save(save_log);
  const bool good_written = m_good.save(save_log);
  std::string best;
  path_t("", m_location.middle, "").make(best, best_dir);
  // When either list save returns true, the best album's directory and its text directory are
  // made; a mkdir on a directory already there is ignored.
  if (books_written || good_written) {
    // The best album of the collection that holds this album.
    mkdir(best.c_str(), 0755);
    mkdir(below(best, txt_dir).c_str(), 0755);
    goodchanged = true;
  }
  m_fail.save(save_log);
  // A list not written keeps its ticks in the open editor, for the next OK.
  const bool lists_saved = !m_album.books_unsaved() && !m_good.dirty && !m_fail.dirty;

  bool texts_saved = false;
  // A refused title skips the title texts and every photo comment, so texts_saved stays false and
  // the dialog is not closed.
  if (m_comments.accept_title(*this)) {
    texts_saved = m_comments.save(txtdir, save_log);
    // Every photo's comment is tried, whatever failed before it.
    texts_saved = save_all_comment(goodchanged, save_log) && texts_saved;
  }
  const bool marked = m_private.save(m_location, save_log);
  // All failures so far are shown together in one box.
  if (!save_log.str().empty()) show_error_log(*this, MSG_ERROR_NOT_SAVED, save_log.str());
  // m_best_due outlives this OK and is cleared only when the best album is made, so a failed build
  // is tried again on the next OK even without a new change.
  if (goodchanged) m_best_due = true;

  const bool saved = texts_saved && lists_saved && marked;
  // The best album itself is not rebuilt from its own editor: only its lists and texts are saved.
  if (m_location.album == best_dir) return saved;

  const std::vector<files_t> files = selected_files();
  m_progress.clear();
  m_progress.show();
  m_progress.setProgress1(0);
  std::ostringstream log;
  // A file the update cannot read still leaves the pages written: the
  // book choices reach the best album too.
  const bool updated = updatealbum(m_location, files, m_progress.signal1, m_progress.signal2,
                                   m_progress.signal3, m_progress.signal4, log);
  // A collection without a best album has none to rebuild.
  const bool best_made = !m_best_due || !is_exist(best) ||
                         makebesthtml(m_location, m_progress.signal5, m_progress.signal6, log) ||
                         libutils::fail_to(log, best, ": makebesthtml() fail.");
  // A failed build leaves m_best_due set for the next OK.
  if (best_made) m_best_due = false;
  m_progress.hide();
  if (!updated) {
    libutils::error();
    std::cerr << m_albumdir << ": updatealbum() fail." << std::endl;
  }
  // Update and build failures go in a second box, apart from the save failures.
  if (!updated || !best_made) show_error_log(*this, MSG_ERROR_ALBUM_FAILED, log.str());
  // Only the saves decide the result: a failed page update does not keep the dialog open.
  return saved;
}

}  // namespace tavolin
