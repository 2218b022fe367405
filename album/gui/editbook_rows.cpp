// The edit hub's row buttons (the editor of a row's directory, removal)
// and its update of everything below the collection.
#include <algorithm>
#include <iostream>
#include <sstream>

#include <gtkmm/messagedialog.h>

#include "album/engine/batchupdate.h"
#include "album/engine/bookindex.h"
#include "album/engine/collectionedit.h"
#include "album/engine/layout.h"
#include "album/gui/bookopen.h"
#include "album/gui/editbook.h"
#include "album/gui/errorbox.h"
#include "album/gui/present_again.h"
#include "album/gui/text.h"
#include "album/gui/widget_text.h"
#include "utility/futil.h"

namespace tavolin {

// With the hub below the album root, the run goes over the parent directory with only this
// collection's name; at the root it goes over every entry that update_entries lists. A box follows
// when the run or the listing failed, and also when both succeeded but anything was logged.
void EditBookDialog::batchupdate() {
  const progress_signals_t progress{&m_progwin.signal1, &m_progwin.signal2, &m_progwin.signal3,
                                    &m_progwin.signal4, &m_progwin.signal5, &m_progwin.signal6};
  // The hub on the album root updates each of its entries; one below it,
  // its own directory.
  std::string collection = m_fulldir;
  std::vector<std::string> names;
  std::ostringstream log;
  bool listed = true;
  if (!m_albumdir.album.empty()) {
    path_t(m_albumdir.root, m_albumdir.middle, "").make(collection);
    names = {m_albumdir.album};
  } else {
    // A listing that fails still lets the run go over the names it gave; the failure only makes
    // the result false.
    listed = update_entries(names, collection, log);
  }
  // Handed to the run, which gives it a directory: the progress window is cleared and titled with
  // that directory.
  const auto show = [this](const std::string& dir) {
    m_progwin.clear();
    m_progwin.set_title(to_utf8(dir));
  };
  m_progwin.show();
  const bool updated = tavolin::batchupdate(collection, names, progress, log, show) && listed;
  m_progwin.hide();
  if (!updated || !log.str().empty()) show_error_log(*this, MSG_UPDATE_ALL, log.str());
}

void EditBookDialog::rebuild_after_editor() {
  std::ostringstream log;
  if (!makehtmlbook(m_albumdir, log)) {
    libutils::fail_to(log, m_fulldir, ": makehtmlbook() fail.");
    show_error_log(*this, MSG_ERROR_NOT_SAVED, log.str());
  }
  make_items();
  show_all_children(true);
}

void EditBookDialog::button_list(unsigned long row) {
  // Copied before anything rebuilds the rows.
  const std::string name = m_items[row].name;
  const path_t location("", m_fulldir, name);
  // Albums, best albums and books open their own editor in a loop: APPLY rebuilds the page and
  // rows and reopens the editor with kept, OK rebuilds and leaves, and any other answer leaves
  // with nothing rebuilt.
  const e_entry_kind_t kind = entry_kind(m_fulldir, name, ENTRY_BY_THUMB);

  if (kind != ENTRY_COLLECTION) {
    Glib::RefPtr<Gtk::Adjustment> kept;
    for (;;) {
      int response;
      if (kind == ENTRY_BEST)
        response = run_best_editor(*this, location, m_program_dir, m_decoded, kept);
      else if (kind == ENTRY_BOOK)
        response =
            run_book_editor(*this, location, m_program_dir, m_decoded, book_kind(name), kept);
      else
        response = run_album_editor(*this, location, m_program_dir, m_decoded, kept);
      if (response == Gtk::RESPONSE_APPLY) {
        rebuild_after_editor();
        continue;
      }
      if (response == Gtk::RESPONSE_OK) rebuild_after_editor();
      break;
    }
  } else {
    // What is typed in the nested hub lives as long as this loop.
    hub_state_t state;
    for (;;) {
      bool no_title = false;
      const int response = run_collection_editor(
          *this, location, m_program_dir, m_program_file, m_decoded, no_title, state,
          [this](int r, bool) {
            return r == Gtk::RESPONSE_OK || r == Gtk::RESPONSE_APPLY ? &m_table : nullptr;
          });
      // Answers 0 to 3 (new collection, new album, update, browser) run the nested hub again, with
      // state keeping what was typed in it.
      if (response >= EDITBOOK_NEW_COLLECTION && response <= EDITBOOK_BROWSER) continue;
      if (response == Gtk::RESPONSE_APPLY) {
        rebuild_after_editor();
        continue;
      }
      if (response == Gtk::RESPONSE_OK) {
        rebuild_after_editor();
        // An OK that left no title rebuilds this hub's page and rows, then opens the nested hub
        // again instead of closing it.
        if (no_title) continue;
      }
      break;
    }
  }
  // The focus goes to the list button of the row still named as the copied name, wherever the
  // rebuilt rows placed it.
  present_again(*this);
  focus_row(name, row, &item_t::list_button);
}

void EditBookDialog::button_remove(unsigned long row) {
  const std::string name = m_items[row].name;
  const std::string path = m_items[row].path;
  Gtk::MessageDialog box(*this, msg_utf8(MSG_REMOVE) + "\n" + to_utf8(path), false,
                         Gtk::MESSAGE_WARNING, Gtk::BUTTONS_OK_CANCEL, false);
  // The same box asks twice, titled (1/2) and (2/2); any answer but OK at either step removes
  // nothing.
  box.set_title(msg_utf8(MSG_REMOVE) + " (1/2)");
  if (box.run() != Gtk::RESPONSE_OK) return;
  box.set_title(msg_utf8(MSG_REMOVE) + " (2/2)");
  if (box.run() != Gtk::RESPONSE_OK) return;
  box.hide();

  // No shell: only a real child directory of this collection goes.
  std::ostringstream log;
  if (!remove_entry(m_fulldir, name, log)) show_error_log(*this, MSG_REMOVE, log.str());
  // The page and rows are rebuilt even after a failed removal, so the rows show what the disk has.
  rebuild_page();
  focus_row(name, row, &item_t::remove_button);
}

void EditBookDialog::focus_row(const std::string& name, unsigned long row,
                               Spoken<Gtk::Button> item_t::*button) {
  // With no rows there is nothing to focus. Otherwise the row whose name is gone gives its place
  // to the row at the same index, clamped to the last: removing row 4 of 5 rows (indices 0 to 4)
  // leaves 4 rows, so index 4 becomes 3.
  if (m_items.empty()) return;
  for (item_t& item : m_items) {
    if (item.name != name) continue;
    (item.*button).grab_focus();
    return;
  }
  m_items[std::min<std::size_t>(row, m_items.size() - 1)].private_check.grab_focus();
}

bool EditBookDialog::rebuild_page() {
  std::ostringstream log;
  // A page that fails leaves the rows as they were, unbuilt.
  if (!makehtmlbook(m_albumdir, log)) {
    libutils::fail_to(log, m_fulldir, ": makehtmlbook() fail.");
    show_error_log(*this, MSG_ERROR_NOT_SAVED, log.str());
    return false;
  }
  make_items();
  show_all_children(true);
  return true;
}

Gtk::Widget* EditBookDialog::first_unsaved() {
  // In the window's order: the private check, the title (head.txt holds
  // the head comment too), the rows' ticks and names, the last comment.
  if (Gtk::Widget* check = m_private.unsaved(m_albumdir)) return check;
  // text may be the title, a comment view or none; only the title ranks before the rows, so a
  // comment view found here waits until no row is unsaved.
  Gtk::Widget* text = unsaved_text(m_title_entry, m_head_view, m_last_view, m_written);
  if (text == &m_title_entry) return text;
  for (item_t& row : m_items) {
    // A row is unsaved when its tick differs from the marker last read or written, or its entry
    // gives a name other than the one on disk.
    if (row.private_check.get_active() != row.was_private) return &row.private_check;
    if (edited_text(row.name_entry.get_text(), row.name) != row.name) return &row.name_entry;
  }
  return text;
}

}  // namespace tavolin
