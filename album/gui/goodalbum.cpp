/*
 * Lists every good photo of every album in the collection, one row each with its path, its comment
 * and one toggle for each book kind, and saves what changed when the user answers. The constructor
 * builds the header, the rows and the footer, then hooks save_before_answer so that APPLY, or OK
 * when editable, saves before run() sees the answer, and a failed save holds the dialog open on
 * what was not saved. Toggles change only the albums' lists in memory; save writes texts, photo
 * comments, the private marker and the lists, then rebuilds pages, telling failures in error
 * boxes.
 */
#include "album/gui/goodalbum.h"

#include <iostream>
#include <iterator>
#include <sstream>

#include "album/engine/best.h"
#include "album/engine/comment.h"
#include "album/engine/html.h"
#include "album/engine/layout.h"
#include "album/engine/scan.h"
#include "album/gui/busy_guard.h"
#include "album/gui/cell_grid.h"
#include "album/gui/errorbox.h"
#include "album/gui/held_answer.h"
#include "album/gui/picture_shelf.h"
#include "album/gui/row_table.h"
#include "album/gui/text.h"
#include "album/gui/widget_text.h"
#include "utility/futil.h"
#include "utility/message.h"

namespace tavolin {

GoodAlbumDialog::GoodAlbumDialog(Gtk::Window& parent, const path_t& location,
                                 const std::string& programdir, decoded_budget_t& decoded,
                                 bool editable)
    : AlbumDialog(parent, MSG_BEST_PHOTOS, programdir, decoded),
      m_editable(editable),
      m_location(location),
      m_progress(*this) {
  std::string dir;
  location.make(dir);
  pack_top(dir, location, editable);
  make_rows();
  pack_foot(m_comments, location, editable);
  save_before_answer(
      *this,
      [this](int response) {
        // Cancel, closing the window, and OK on a read-only dialog pass through without saving.
        if (!(response == Gtk::RESPONSE_APPLY || (response == Gtk::RESPONSE_OK && m_editable)))
          return true;
        busy_t busy(*this);
        return save();
      },
      [this] { return unsaved_text(m_comments, m_items, m_location); });
}

GoodAlbumDialog::~GoodAlbumDialog() { close_window(*this, m_table); }

bool GoodAlbumDialog::make_rows() {
  empty_table(m_table);
  m_table.resize(1, 1);
  m_items.clear();
  m_albums.clear();

  // The albums the best album's pages gather; a folder that cannot be
  // listed shows none.
  std::list<std::string> names;
  best_albums(names, m_location.middle);
  for (const std::string& name : names) {
    // m_albums is a list, so each album stays at its address as more are added; the rows keep
    // pointers to them.
    m_albums.emplace_back();
    m_albums.back().load(path_t("", m_location.middle, name));
  }

  std::size_t n = 0;
  // Counted first so that m_items is sized once to n and never grows.
  for (const album_t& album : m_albums) n += album.m_good.names.size();
  // Rows hold widgets: made in place, once, never moved.
  std::vector<item_t>(n).swap(m_items);
  size_table(m_table, n, 5);

  picture_shelf_t shelf(m_decoded);
  unsigned long i = 0;
  for (album_t& album : m_albums) {
    for (const std::string& name : album.m_good.names) {
      item_t& item = m_items[i];
      item.album = &album;
      // For album directory trip and photo a.jpg this gives ../trip/a.jpg.
      item.path = "../" + album.path.album + "/" + name;
      item.build(album, name, m_programdir, shelf, m_editable);
      item.path_label.show_name(to_utf8(item.path));
      item.path_label.set_selectable(true);
      item.attach(m_table, cell_place(i, 5), item.path_label);

      // Each toggle's handler is bound to its row index i and book kind k.
      for (unsigned k = 0; k < std::size(book_kinds); ++k)
        item.books.toggle[k].signal_toggled().connect(
            row_handler(this, &GoodAlbumDialog::button_book, i, k));
      ++i;
    }
  }
  return true;
}

void GoodAlbumDialog::button_book(unsigned long i, unsigned k) {
  item_t& item = m_items[i];
  best_t& list = item.album->list(book_kinds[k]);
  if (item.books.toggle[k].get_active())
    list.names.insert(*item.name);
  else
    list.names.erase(*item.name);
  // Marked dirty on every toggle, even one that ends where it began.
  list.dirty = true;
}

bool GoodAlbumDialog::save_all_comment(std::ostream& log) {
  bool result = true;
  for (item_t& item : m_items) {
    const std::string text = item.typed_comment();
    // Only a comment that differs from the one loaded or last saved is written.
    if (text == item.comment) continue;
    item.album->changed = true;
    std::string albumdir;
    item.album->path.make(albumdir);
    if (!savephotocomment(text, albumdir, *item.name, log)) {
      libutils::fail_to(log, *item.name, ": save comment fail.");
      result = false;
      continue;
    }
    item.comment = text;  // on disk: an OK again leaves it
  }
  return result;
}

bool GoodAlbumDialog::save() {
  std::ostringstream comment_log;
  bool texts_saved = false;
  // A refused title skips both the collection's texts and every photo comment, leaving texts_saved
  // false.
  if (m_comments.accept_title(*this)) {
    texts_saved = m_comments.save(prepare_txt_dir(m_location), comment_log);
    // Every photo's comment is tried, whatever failed before it.
    texts_saved = save_all_comment(comment_log) && texts_saved;
  }
  // The private marker is saved even when the texts were not.
  const bool marked = m_private.save(m_location, comment_log);
  if (!comment_log.str().empty()) show_error_log(*this, MSG_ERROR_NOT_SAVED, comment_log.str());

  m_progress.clear();
  m_progress.show();
  std::ostringstream log;
  bool ok = true;
  for (album_t& album : m_albums) {
    // A list that cannot be written is told; its album's pages still
    // show the others.
    const std::string::size_type told = log.str().size();
    const bool saved = album.save(log);
    // A list counts as failed when its save wrote to the log, even if it returned true; only a
    // save that returned true goes on to build its album's pages.
    if (log.str().size() != told) ok = false;
    if (!saved) continue;
    const bool pages = makehtml(album.path, m_progress.signal3, log);
    const bool zoom = makehtmlzoom(album.path, m_progress.signal4, log);
    if (pages && zoom) continue;
    ok = false;
    album.changed = true;  // its pages made again at the next OK
  }
  // The best pages are rebuilt even when an album failed.
  if (!makebesthtml(m_location, m_progress.signal5, m_progress.signal6, log)) ok = false;
  m_progress.hide();
  if (!ok) show_error_log(*this, MSG_ERROR_NOT_SAVED, log.str());
  // A list not written keeps its ticks in the open dialog, for the next OK.
  for (const album_t& album : m_albums)
    if (album.books_unsaved()) return false;
  return texts_saved && marked;
}

}  // namespace tavolin
