#include "album/gui/editbook.h"

#include <algorithm>
#include <iostream>
#include <set>
#include <sstream>
#include <utility>

#include <gtkmm/stock.h>

#include "album/engine/best.h"
#include "album/engine/bookindex.h"
#include "album/engine/collectionedit.h"
#include "album/engine/comment.h"
#include "album/engine/layout.h"
#include "album/engine/util.h"
#include "album/gui/cell_grid.h"
#include "album/gui/comment_rows.h"
#include "album/gui/errorbox.h"
#include "album/gui/held_answer.h"
#include "album/gui/outside_programs.h"
#include "album/gui/row_table.h"
#include "album/gui/screenfit.h"
#include "album/gui/text.h"
#include "album/gui/widget_text.h"
#include "utility/futil.h"

namespace tavolin {

namespace {

struct rename_t {
  std::string name, new_name;
};

// The renames in an order that frees a name before it is taken: one whose
// new name is another's old name goes after that one (b to c before a to
// b, whatever the rows' order). A ring of them (a and b swapped) goes in
// the rows' order, each then refused as its new name is taken.
std::vector<rename_t> freeing_order(std::vector<rename_t> pending) {
  std::vector<rename_t> ordered;
  while (!pending.empty()) {
    const auto takes_pending = [&pending](const rename_t& r) {
      return std::any_of(pending.begin(), pending.end(),
                         [&r](const rename_t& other) { return other.name == r.new_name; });
    };
    auto next = std::find_if_not(pending.begin(), pending.end(), takes_pending);
    if (next == pending.end()) next = pending.begin();
    ordered.push_back(*next);
    pending.erase(next);
  }
  return ordered;
}

}  // namespace

EditBookDialog::EditBookDialog(Gtk::Window& parent, const path_t& collection,
                               const std::string& program_dir, const std::string& program_file,
                               decoded_budget_t& decoded, const hub_state_t& kept)
    : Gtk::Dialog(msg_utf8(MSG_EDIT), parent, true),
      m_program_dir(program_dir),
      m_program_file(program_file),
      m_decoded(decoded),
      m_albumdir(collection),
      m_progwin(*this) {
  m_albumdir.make(m_fulldir);
  m_private.build(m_albumdir, true);
  m_read_private = m_private.check.get_active();
  restore(kept);

  Gtk::Box& content = *get_vbox();
  content.pack_start(m_private.box);
  content.pack_start(m_title_entry);
  // The hub shows no captions: its texts are named as the album
  // editor's captions name them.
  m_title_entry.set_speech(named(MSG_TITLE_CAPTION));
  m_head_view.set_speech(named(MSG_HEAD_COMMENT));
  m_last_view.set_speech(named(MSG_LAST_COMMENT));
  wrap_view(m_head_view);
  wrap_view(m_last_view);
  content.pack_start(m_head_view);
  m_table.set_row_spacings(2);
  draw_rows_unstacked(m_table);
  m_scrolled.add(m_table);
  follow_content(m_scrolled, 640);
  content.pack_start(m_scrolled);
  make_items();
  content.pack_start(m_last_view);

  add_button(msg_utf8(MSG_BROWSER), EDITBOOK_BROWSER);
  add_button(msg_utf8(MSG_NEW_COLLECTION), EDITBOOK_NEW_COLLECTION);
  add_button(msg_utf8(MSG_NEW_ALBUM), EDITBOOK_NEW_ALBUM);
  add_button(msg_utf8(MSG_UPDATE_ALL), EDITBOOK_UPDATE);
  add_button(Gtk::Stock::OK, Gtk::RESPONSE_OK);
  add_button(Gtk::Stock::APPLY, Gtk::RESPONSE_APPLY);
  add_button(Gtk::Stock::CANCEL, Gtk::RESPONSE_CANCEL);
  // Each of the seven buttons as wide as its own text, not all as wide as
  // the widest: the hub fits a screen of 960 pixels' width.
  Gtk::ButtonBox& buttons = *get_action_area();
  for (Gtk::Widget* button : buttons.get_children()) buttons.set_child_non_homogeneous(*button);
  answer_mnemonics_at_once(*this);
  show_all_children(true);
  if (kept.collection == m_fulldir) focus_after(kept.focus);
  fit_on_show(*this);
  save_before_answer(*this, [this](int response) {
    return (response != EDITBOOK_UPDATE && response != Gtk::RESPONSE_APPLY &&
            response != Gtk::RESPONSE_OK) ||
           save(response);
  });
}

EditBookDialog::~EditBookDialog() { close_window(*this, m_table); }

bool EditBookDialog::make_items() {
  // The first rows take what the hub before had typed in its own.
  const typed_rows_t typed = m_items.empty() ? std::exchange(m_kept_rows, {}) : typed_rows();
  {
    // The table is out of the window until the end of this block.
    const rows_rebuilt_t rebuilt(m_table);
    m_table.resize(1, 1);
    m_items.clear();
    m_dirnames.clear();

    std::string title, head, last;
    loadcommenttxt(m_albumdir, title, head, last);
    const Glib::ustring read_title = to_utf8(title);
    if (m_title_entry.get_text() == m_read_title) m_title_entry.set_text(read_title);
    m_read_title = read_title;
    m_head_view.show_unless_typed(head);
    m_last_view.show_unless_typed(last);

    std::vector<subdir_t> found;
    if (!list_subdirs(m_fulldir, m_dirnames, found)) return false;
    // Rows hold widgets: made in place, once, never moved.
    std::vector<item_t>(found.size()).swap(m_items);

    m_table.resize(static_cast<guint>(found.size() + 1), 7);
    for (unsigned long i = 0; i < found.size(); ++i) {
      item_t& row = m_items[i];
      const path_t location("", m_fulldir, found[i].name);
      location.make(row.path);
      row.name = found[i].name;
      row.id = entry_id(row.path);
      row.was_private = get_private(location);
      row.private_check.set_active(row.was_private);
      row.private_check.set_speech(in_row(MSG_PRIVATE, row.name));
      row.name_entry.set_speech(in_row(MSG_NAME_COLUMN, row.name));
      row.list_button.set_speech(in_row(row.name));
      row.remove_button.set_speech(in_row(row.name));
      row.name_entry.set_text(to_utf8(row.name));
      keep_typed(row, typed);
      shorten_entry(row.name_entry, static_cast<int>(row.name_entry.get_text().size()), name_chars);
      row.build(found[i], location, row.list_button, MSG_EDIT);
      set_button_text(row.remove_button, msg_utf8(MSG_REMOVE));
      attach_columns(m_table, static_cast<guint>(i),
                     {&row.private_check, &row.name_entry, &row.list_button, &row.count_label,
                      &row.title_label, &row.comment_label, &row.remove_button});
      row.list_button.signal_clicked().connect(row_handler(this, &EditBookDialog::button_list, i));
      row.remove_button.signal_clicked().connect(
          row_handler(this, &EditBookDialog::button_remove, i));
    }
  }
  if (get_visible()) {
    show_all_children(true);
    fit_window(*this);
  }
  return true;
}

void EditBookDialog::on_response(int response) {
  Gtk::Dialog::on_response(response);
  switch (response) {
    case EDITBOOK_NEW_COLLECTION: new_collection(); break;
    case EDITBOOK_NEW_ALBUM: new_album(); break;
    case EDITBOOK_BROWSER: open_browser(*this, m_program_dir, m_fulldir); break;
    default: break;
  }
}

bool EditBookDialog::save(int response) {
  std::ostringstream log;
  const bool texts_saved =
      accept_title(*this, m_title_entry) &&
      save_comment_texts(m_title_entry, m_head_view, m_last_view, m_albumdir, m_written, log);
  std::set<std::string> targets;
  const bool rows_saved = save_rows(targets, log);
  // One box names each text, tick and name not saved, with its cause.
  if (!log.str().empty()) show_error_log(*this, MSG_ERROR_NOT_SAVED, log.str());
  bool marked = true;
  const bool rows_rebuilt = save_pages(response, targets, marked);
  // The collection's own tick, once on disk, is what a hub after this one
  // compares with.
  if (marked) m_read_private = m_private.check.get_active();
  if (texts_saved && rows_saved && marked) return true;
  // Kept open: the rows as the disk has them (a rename done is not tried
  // again), with everything typed that was not saved.
  if (!rows_rebuilt) {
    make_items();
    show_all_children(true);
  }
  focus_held(*this, first_unsaved());
  return false;
}

bool EditBookDialog::save_rows(std::set<std::string>& targets, std::ostream& log) {
  bool saved = true;
  std::vector<rename_t> renames;
  for (item_t& row : m_items) {
    const bool is_private = row.private_check.get_active();
    // A marker done is on disk, which an OK again leaves; one not written
    // or removed is named with its cause and keeps its tick.
    if (is_private != row.was_private) {
      if (set_private(path_t("", m_fulldir, row.name), is_private, log))
        row.was_private = is_private;
      else
        saved = false;
    }
    // A name shown with U+FFFD and left as it was keeps its row as it is.
    const std::string new_name = edited_text(row.name_entry.get_text(), row.name);
    if (new_name != row.name) renames.push_back({row.name, new_name});
  }
  for (const rename_t& rename : freeing_order(renames)) {
    // rename(2), never a shell; a name refused or not given is named with
    // its cause, and the row keeps its own.
    if (!rename_entry(m_fulldir, rename.name, rename.new_name, log)) {
      saved = false;
      continue;
    }
    const std::string::size_type slash = rename.new_name.rfind('/');
    if (slash != std::string::npos) targets.insert(rename.new_name.substr(0, slash + 1));
  }
  return saved;
}

bool EditBookDialog::save_pages(int response, const std::set<std::string>& targets, bool& marked) {
  m_progwin.show();
  m_progwin.setProgress5(0);
  m_progwin.setProgress6(0);
  // The pages that could not be written, told in one box. A collection
  // without a best album has none to write.
  std::ostringstream page_log;
  const auto best_pages = [&](const path_t& location) {
    std::string dir;
    location.make(dir);
    if (is_exist(below(dir, best_dir)) &&
        !makebesthtml(location, m_progwin.signal5, m_progwin.signal6, page_log))
      libutils::fail_to(page_log, dir, ": makebesthtml() fail.");
  };
  // A target's page that fails ends the pages; the collection's own
  // marker is set all the same.
  bool targets_paged = true;
  for (const std::string& target : targets) {
    const path_t location("", m_fulldir + "/" + target, "");
    std::string dir;
    location.make(dir);
    best_pages(location);
    if (!makehtmlbook(location, page_log)) {
      libutils::fail_to(page_log, dir, ": makehtmlbook() fail.");
      targets_paged = false;
      break;
    }
  }
  if (targets_paged) {
    m_progwin.setProgress5(0);
    m_progwin.setProgress6(0);
    best_pages(path_t("", m_fulldir, ""));
  }
  m_progwin.hide();
  // The collection's own marker, told in the pages' box.
  marked = m_private.save(m_albumdir, page_log);
  if (!page_log.str().empty()) show_error_log(*this, MSG_ERROR_NOT_SAVED, page_log.str());

  if (!targets_paged || !rebuild_page()) return false;
  if (response == EDITBOOK_UPDATE) batchupdate();
  return true;
}

}  // namespace tavolin
