// The edit hub's typed state: taken from its widgets when a hub ends or
// rebuilds its rows, and put back on the hub or rows built anew.
#include "album/gui/hub_state.h"

#include <sys/stat.h>

#include "album/gui/editbook.h"
#include "album/gui/text.h"

namespace tavolin {

entry_id_t entry_id(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return {0, 0};
  return {st.st_dev, st.st_ino};
}

hub_state_t EditBookDialog::state() const {
  hub_state_t state;
  state.collection = m_fulldir;
  state.title = m_title_entry.get_text();
  state.read_title = m_read_title;
  state.head = m_head_view.held();
  state.last = m_last_view.held();
  state.private_tick = m_private.check.get_active();
  state.read_private = m_read_private;
  state.rows = typed_rows();
  state.focus = m_next_focus;
  return state;
}

void EditBookDialog::restore(const hub_state_t& kept) {
  if (kept.collection != m_fulldir) return;
  // As typed against what was read then: make_items() shows what the disk
  // has now wherever nothing differs from that.
  m_title_entry.set_text(kept.title);
  m_read_title = kept.read_title;
  m_head_view.restore(kept.head);
  m_last_view.restore(kept.last);
  if (kept.private_tick != kept.read_private) m_private.check.set_active(kept.private_tick);
  m_kept_rows = kept.rows;
}

void EditBookDialog::focus_after(const hub_focus_t& last) {
  for (item_t& item : m_items) {
    if (last.row.empty() || item.name != last.row) continue;
    item.list_button.grab_focus();
    return;
  }
  if (Gtk::Widget* button = get_widget_for_response(last.response)) button->grab_focus();
}

typed_rows_t EditBookDialog::typed_rows() const {
  typed_rows_t typed;
  for (const item_t& row : m_items) {
    // A directory that cannot be told from another keeps nothing.
    if (row.id == entry_id_t{0, 0}) continue;
    const Glib::ustring name = row.name_entry.get_text();
    if (name != to_utf8(row.name)) typed.names[row.id] = name;
    const bool is_private = row.private_check.get_active();
    if (is_private != row.was_private) typed.checks[row.id] = is_private;
  }
  return typed;
}

void EditBookDialog::keep_typed(item_t& row, const typed_rows_t& typed) {
  const auto name = typed.names.find(row.id);
  if (name != typed.names.end()) row.name_entry.set_text(name->second);
  const auto check = typed.checks.find(row.id);
  if (check != typed.checks.end()) row.private_check.set_active(check->second);
}

}  // namespace tavolin
