/*
 * list_subdirs reads a collection's subdirectories with their comment files, and make_subdir_rows
 * turns each one found into a table row. For each row, subdir_labels_t::build fills the count,
 * title and comment labels and the open button's text. Row i matches found[i], and the buttons
 * hand that index to the open and view callbacks. rows is rebuilt whole on each call.
 */
#include "album/gui/subdir_rows.h"

#include <algorithm>
#include <utility>

#include "album/engine/bookindex.h"
#include "album/engine/collectionedit.h"
#include "album/engine/comment.h"
#include "album/engine/diskentry.h"
#include "album/engine/layout.h"
#include "album/gui/cell_grid.h"
#include "album/gui/row_table.h"
#include "album/gui/screenfit.h"
#include "album/gui/text.h"
#include "album/gui/widget_text.h"
#include "utility/futil.h"
#include "utility/strutil.h"

namespace tavolin {

// Example: "A\r\nB\r\nC\r\n" gives "A\nB", and a head of one line gives that line alone; no tokens
// give "".
std::string head_preview(const std::string& head) {
  std::list<std::string> lines;
  libutils::separate_token(lines, head, "\n");
  if (lines.empty()) return std::string();
  auto it = lines.begin();
  std::string out = *it;
  libutils::chop(out);
  if (++it != lines.end()) {
    std::string second = *it;
    libutils::chop(second);
    out += "\n" + second;
  }
  return out;
}

bool list_subdirs(const std::string& dir, std::list<std::string>& names,
                  std::vector<subdir_t>& found) {
  if (!libutils::getdirs(names, dir)) return false;
  // found, and so the table's rows, follow this reversed order.
  names.reverse();
  found.reserve(names.size());
  for (const std::string& name : names) {
    // A "_" folder by a name no generated book has is the user's own: no
    // book to open, nothing of it the programs update.
    if (name == txt_dir || (name[0] == generated_dir_mark && !is_book_name(name))) continue;
    // loadcommenttxt fills title and head, and the last comment is read but dropped. A
    // subdirectory whose comment fails to load stays in names but gets no row.
    subdir_t sub{name, "", ""};
    std::string last;
    if (loadcommenttxt(path_t("", dir, name), sub.title, sub.head, last))
      found.push_back(std::move(sub));
  }
  return true;
}

bool subdir_labels_t::build(const subdir_t& sub, const path_t& location, Gtk::Button& open,
                            plimlib::e_message_t other_id) {
  // Albums and generated books both count as listed; only a collection does not, and only a listed
  // one reads its count line.
  const bool listed = entry_kind(location.middle, sub.name, ENTRY_BY_ORIGINAL) != ENTRY_COLLECTION;
  set_button_text(open, msg_utf8(listed ? MSG_OPEN_ALBUM : other_id));
  if (listed) {
    std::string count;
    read_count_line(location, count);
    count_label.set_text(to_utf8(count));
  }
  title_label.set_text(to_utf8(sub.title));
  shorten_label(title_label, text_chars);
  select_text(title_label);
  comment_label.set_halign(Gtk::ALIGN_START);
  const std::string preview = head_preview(sub.head);
  // With an empty preview the comment label keeps the text it had.
  if (!preview.empty()) {
    comment_label.set_text(to_utf8(preview));
    shorten_label(comment_label, text_chars);
  }
  select_text(comment_label);
  return listed;
}

bool make_subdir_rows(Gtk::Table& table, std::vector<subdir_row_t>& rows, const std::string& dir,
                      const std::function<void(unsigned long)>& open,
                      const std::function<void(unsigned long)>& view) {
  const rows_rebuilt_t rebuilt(table);
  table.resize(1, 1);
  rows.clear();
  std::list<std::string> names;
  std::vector<subdir_t> found;
  // On failure rows stays empty and the table stays 1 by 1.
  if (!list_subdirs(dir, names, found)) return false;
  // Rows hold widgets: made in place, once, never moved.
  std::vector<subdir_row_t>(found.size()).swap(rows);

  // At least one row even when none was found. There are 7 columns, one per slot in
  // attach_columns.
  table.resize(static_cast<guint>(std::max<std::size_t>(rows.size(), 1)), 7);
  for (unsigned long i = 0; i < rows.size(); ++i) {
    subdir_row_t& row = rows[i];
    const path_t location("", dir, found[i].name);
    location.make(row.dir);
    row.name = found[i].name;
    row.name_label.show_name(to_utf8(row.name));
    row.name_label.set_selectable(true);
    // album is only ENTRY_ALBUM, so a generated book is listed but not an album.
    row.album = entry_kind(dir, row.name, ENTRY_BY_ORIGINAL) == ENTRY_ALBUM;
    row.listed = row.build(found[i], location, row.open_button, MSG_OPEN_COLLECTION);
    // in_row points into row.name, which holds because rows were built in place and are never
    // moved.
    row.open_button.set_speech(in_row(row.name));
    if (row.listed) {
      set_button_text(row.view_button, msg_utf8(MSG_VIEW));
      row.view_button.set_speech(in_row(row.name));
    }
    attach_columns(
        table, static_cast<guint>(i),
        {&row.name_label, nullptr, &row.open_button, row.listed ? &row.view_button : nullptr,
         &row.count_label, &row.title_label, &row.comment_label});
    // i is captured by value, so each button reports its own row.
    row.open_button.signal_clicked().connect([open, i] { open(i); });
    if (row.listed) row.view_button.signal_clicked().connect([view, i] { view(i); });
  }
  return true;
}

}  // namespace tavolin
