/*
 * Builds and drives the new-album dialog: the regular files of a source folder become a table of
 * thumbnail buttons, and each file's cell takes file_span table rows. Leaving the source entry,
 * Browse or Update runs scan, which lists the folder, makes one item_t per file in place and
 * attaches its widgets; a movie's thumbnail is made through ffmpeg into a temporary directory.
 * Leaving the name entry, or load_for_ok, loads an existing album's texts and private flag. Each
 * row's button, turn check and angle spin calls back with the row's index into m_items, and scan
 * rebuilds the rows together with those handlers.
 */
#include "album/gui/makealbum.h"

#include <ctime>
#include <iostream>
#include <limits>

#include <gtkmm/filechooserdialog.h>
#include <gtkmm/stock.h>

#include "album/engine/collectionedit.h"
#include "album/engine/comment.h"
#include "album/engine/entryname.h"
#include "album/engine/ffmpeg.h"
#include "album/engine/global.h"
#include "album/engine/shrink.h"
#include "album/engine/thumbnail.h"
#include "album/engine/util.h"
#include "album/gui/angle_spin.h"
#include "album/gui/destroyed_window.h"
#include "album/gui/present_again.h"
#include "album/gui/row_table.h"
#include "album/gui/screenfit.h"
#include "album/gui/text.h"
#include "album/gui/widget_text.h"
#include "image/halvings.h"
#include "image/imageutil.h"
#include "utility/futil.h"

namespace tavolin {

namespace {

// The table rows of a file's cell: its picture, name and turn.
constexpr guint file_span = 3;

// The album name first offered: the local date as eight digits, year, month and day, which fit the
// 16-byte buffer with its terminator.
std::string today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char digits[16];
  std::strftime(digits, sizeof digits, "%Y%m%d", &local);
  return digits;
}

}  // namespace

MakeAlbumDialog::MakeAlbumDialog(Gtk::Window& parent, const std::string& from,
                                 const std::string& collection_dir, const std::string& program_file)
    : Gtk::Dialog(msg_utf8(MSG_NEW_ALBUM), parent, true),
      m_program_file(program_file),
      m_collection_dir(collection_dir),
      m_from_box(false, 0),
      m_to_box(false, 0),
      m_button_box(false, 0) {
  // Nothing is scanned here: m_scanned stays false until the source entry first loses focus, or
  // Browse or Update runs.
  m_from_label.set_width_chars(20);
  m_from_label.set_text(msg_utf8(MSG_SOURCE));
  m_to_label.set_width_chars(20);
  m_to_label.set_text(msg_utf8(MSG_ALBUM));
  m_from_entry.set_width_chars(50);
  m_to_entry.set_width_chars(50);
  m_from_entry.set_text(to_utf8(from));
  m_to_entry.set_text(to_utf8(today()));
  m_from_button.set_label(msg_utf8(MSG_BROWSE));

  m_from_box.pack_start(m_from_label, Gtk::PACK_SHRINK, 0);
  m_from_box.add(m_from_entry);
  m_from_box.pack_start(m_from_button, Gtk::PACK_SHRINK, 0);
  m_to_box.pack_start(m_to_label, Gtk::PACK_SHRINK, 0);
  m_to_box.add(m_to_entry);
  caption_for(m_from_label, m_from_entry);
  caption_for(m_to_label, m_to_entry);
  Gtk::Box& content = *get_vbox();
  content.add(m_from_box);
  content.add(m_to_box);

  // A new album starts as private as the collection that holds it.
  m_private.build(path_t("", m_collection_dir, ""), true);
  content.add(m_private.box);

  m_files_label.set_text(msg_utf8(MSG_FILES));
  m_scrolled.set_redraw_on_allocate(true);
  draw_rows_unstacked(m_table);
  m_scrolled.add(m_table);
  follow_content(m_scrolled, 480);
  m_invert_button.set_label(msg_utf8(MSG_INVERT));
  m_update_button.set_label(msg_utf8(MSG_UPDATE_FILES));
  m_button_box.add(m_invert_button);
  m_button_box.add(m_update_button);
  content.add(m_files_label);
  content.pack_start(m_scrolled, Gtk::PACK_EXPAND_WIDGET, 0);
  content.add(m_button_box);

  m_comments.build(true);
  m_comments.pack(content);

  // The connections are kept so that the destructor can cut them before the entries go.
  m_leave_from = m_from_entry.signal_focus_out_event().connect(
      sigc::mem_fun(*this, &MakeAlbumDialog::leave_from), true);
  m_leave_to = m_to_entry.signal_focus_out_event().connect(
      sigc::mem_fun(*this, &MakeAlbumDialog::leave_to), true);
  m_from_button.signal_clicked().connect(sigc::mem_fun(*this, &MakeAlbumDialog::button_from), true);
  m_invert_button.signal_clicked().connect(sigc::mem_fun(*this, &MakeAlbumDialog::button_invert),
                                           true);
  m_update_button.signal_clicked().connect(sigc::mem_fun(*this, &MakeAlbumDialog::button_update),
                                           true);

  add_button(Gtk::Stock::OK, Gtk::RESPONSE_OK);
  add_button(Gtk::Stock::CANCEL, Gtk::RESPONSE_CANCEL);
  show_all_children(true);
  fit_on_show(*this);
}

MakeAlbumDialog::~MakeAlbumDialog() {
  // A focused entry loses its focus while the members are torn down: the
  // handlers must not run on what is already gone.
  m_leave_from.disconnect();
  m_leave_to.disconnect();
}

path_t MakeAlbumDialog::get_to() const {
  return path_t("", m_collection_dir, from_utf8(m_to_entry.get_text()));
}

// A row without a file passes an empty name rather than dereferencing a null one.
unsigned long MakeAlbumDialog::angle_count(unsigned long i) const {
  const item_t& row = m_items[i];
  return angle_quarter_turns(row.angle_spin, row.name ? *row.name : std::string());
}

std::vector<files_t> MakeAlbumDialog::selected_files() const {
  std::vector<files_t> files;
  files.reserve(m_items.size());
  // Rows a failed scan never reached keep a null name and are skipped even if their button is
  // active.
  for (unsigned long i = 0; i < m_items.size(); ++i) {
    if (m_items[i].name && m_items[i].select_button.get_active())
      files.emplace_back(*m_items[i].name, angle_count(i));
  }
  return files;
}

bool MakeAlbumDialog::leave_from(GdkEventFocus*) {
  // The keyboard leaves a window another client destroyed before the
  // program heard of it: nothing is scanned or fitted for a gone window.
  if (destroyed_from_outside_now(*this)) return false;
  // The same text as the last scan keeps the rows as they are. A failed scan also counts, because
  // m_scanned is set before the listing.
  if (m_scanned && from_utf8(m_from_entry.get_text()) == m_scanned_from) return false;
  return scan();
}

bool MakeAlbumDialog::scan() {
  // The table shrinks to one cell before the rows are replaced. The old items and their widgets go
  // with m_items.clear().
  m_files.clear();
  m_table.resize(1, 1);
  m_items.clear();
  temp_t temp;

  const std::string source = from_utf8(m_from_entry.get_text());
  m_scanned = true;
  m_scanned_from = source;
  // Only regular files are offered: the picker reads each one, and a FIFO
  // or device would keep it waiting for good.
  if (!getregularfiles(m_files, source)) return false;

  // Rows are made in place, once: they hold widgets and are never moved.
  std::vector<item_t>(m_files.size()).swap(m_items);
  // Sizes the table for every file, before any row is known to be placed.
  size_table(m_table, m_items.size(), file_span);
  unsigned long i = 0;
  for (auto it = m_files.begin(); it != m_files.end(); ++it, ++i) {
    item_t& row = m_items[i];
    // Points into m_files, a std::list, whose elements keep their addresses while the list is not
    // cleared.
    row.name = &*it;
    row.name_label.show_name(to_utf8(*it));
    row.select_button.set_speech(named_by(*it));
    row.rotate_check.set_speech(in_row(*it));
    row.angle_spin.set_speech(in_row(MSG_ROTATE, *it));
    // Turning stays off until the file is chosen (button_image) and the turn is ticked
    // (button_is_rotate).
    row.rotate_check.set_sensitive(false);
    set_button_text(row.rotate_check, msg_utf8(MSG_ROTATE));
    row.angle_spin.set_wrap(false);
    // Only quarter turns are offered: 0, 90, 180 or 270, and the value does not wrap past either
    // end.
    row.angle_spin.set_range(0, 270);
    row.angle_spin.set_increments(90, 90);
    row.angle_spin.set_digits(0);
    row.angle_spin.set_value(0);
    row.angle_spin.set_sensitive(false);
    row.angle_spin.set_update_policy(Gtk::UPDATE_IF_VALID);

    const std::string path = source + "/" + *it;
    bool place = true;
    bool turnable = false;
    // A photo whose thumbnail will not load is still placed, but without a turn box.
    if (is_photo_name(*it)) {
      if (load_thumbnail(row.image, path)) {
        row.picture.set(convert_to_pixbuf(row.image));
        row.select_button.set_image(row.picture);
        turnable = true;
      }
    } else if (is_movie_name(*it)) {
      // The temporary directory is made at the first movie. If that fails, the scan stops, and the
      // rows after this one keep no file.
      if (!temp.init(m_program_file)) return false;
      // Named by its row: movies of one name without extension each get
      // their own picture (an older one would count as up to date).
      std::string thumb;
      // For example, row 3's thumbnail is 3.jpg.
      temp.make(thumb, std::to_string(i) + ".jpg");
      libgr::direction2ul_t size;
      std::string duration, stream;
      ffidentify(path, size, duration, stream);
      // Level 0's size, then a quarter of its sides for the thumbnail.
      const unsigned long level =
          libgr::halvings_to_fit(size.x, size.y, g_global.shrink_size.x, g_global.shrink_size.y);
      // For example, with level 2, a 4000-wide frame becomes 4000 >> 2 >> 2 = 250. A level of 32
      // or more would be an undefined shift, so the side is set to 0 instead.
      for (uint32_t* side : {&size.x, &size.y})
        *side = level < std::numeric_limits<uint32_t>::digits ? *side >> level >> 2 : 0;
      if (!ffsavethumbnail(path, thumb, size)) {
        libutils::error();
        std::cerr << path << ": ffsavethumbnail failed." << std::endl;
        // The row keeps its file and handlers but is not attached to the table.
        place = false;
      } else if (!load_jpeg(row.image, thumb)) {
        libutils::error();
        std::cerr << thumb << ": load movie jpeg failed." << std::endl;
        place = false;
      } else {
        row.picture.set(convert_to_pixbuf(row.image));
        row.select_button.set_image(row.picture);
      }
    } else if (is_sound_name(*it)) {
      // A sound has no picture, so its button is given a size that can still be seen and clicked.
      row.select_button.set_size_request(32, 32);
    }
    row.select_button.signal_clicked().connect(
        row_handler(this, &MakeAlbumDialog::button_image, i));
    row.rotate_check.signal_clicked().connect(
        row_handler(this, &MakeAlbumDialog::button_is_rotate, i));
    row.angle_spin.signal_value_changed().connect(
        row_handler(this, &MakeAlbumDialog::button_rotate, i));
    row.rotate_box.add(row.rotate_check);
    row.rotate_box.add(row.angle_spin);
    if (!place) continue;

    // Gives the column and top table row of the i-th file cell. The cell's picture, name and turn
    // box sit at offsets 0, 1 and 2 from that top.
    const cell_place_t cell = cell_place(i, file_span);
    const Gtk::AttachOptions both = Gtk::EXPAND | Gtk::FILL;
    const auto attach = [&](Gtk::Widget& w, guint offset) {
      m_table.attach(w, cell.column, cell.column + 1, cell.top + offset, cell.top + offset + 1,
                     both, both, 0, 0);
    };
    attach(row.select_button, 0);
    attach(row.name_label, 1);
    if (turnable) attach(row.rotate_box, 2);
  }

  // The source folder's own title and comments are offered to the comment rows.
  std::string title, head, last;
  loadcomment(source, title, head, last);
  m_comments.offer(title, head, last);

  // Each new button starts off, so flipping them all leaves every file chosen. Each flip runs
  // button_image, which enables the turn check.
  button_invert();
  m_table.show_all_children(true);
  show_all_children(true);
  // The dialog grows to the new rows, within the screen.
  fit_window(*this);
  if (temp.destroy()) present_again(*this);
  return true;
}

bool MakeAlbumDialog::leave_to(GdkEventFocus*) {
  const path_t to = get_to();
  // An empty name loads nothing and leaves the fields as they are.
  if (to.album.empty()) return false;
  // Only an album's texts and flag are offered: a collection or a folder
  // of the user's own of that name is none to add to, and what was typed
  // stays for the name given instead.
  const bool album = !not_an_album(to.middle, to.album);
  if (album) {
    std::string title, head, last;
    loadcommenttxt(to, title, head, last);
    m_comments.offer(title, head, last);
  }
  // Any name that is not an existing album unticks private, even where the collection had ticked
  // it.
  m_private.check.set_active(album && get_private(to));
  // Lets load_for_ok tell whether this name's texts were already loaded.
  m_loaded_for = to.album;
  show_all_children(true);
  return true;
}

void MakeAlbumDialog::load_for_ok() {
  const path_t to = get_to();
  // Returns when this name was already loaded, or when it names no album, so that what was typed
  // stays.
  if (to.album == m_loaded_for || not_an_album(to.middle, to.album)) return;
  leave_to(nullptr);
}

void MakeAlbumDialog::button_from() {
  Gtk::FileChooserDialog chooser(*this, msg_utf8(MSG_IMPORT_DIR),
                                 Gtk::FILE_CHOOSER_ACTION_SELECT_FOLDER);
  chooser.set_current_folder(from_utf8(m_from_entry.get_text()));
  chooser.add_button(Gtk::Stock::OPEN, Gtk::RESPONSE_OK);
  chooser.add_button(Gtk::Stock::CANCEL, Gtk::RESPONSE_CANCEL);
  // Only an accepted folder replaces the source text and rescans. A cancelled chooser leaves the
  // rows as they were.
  if (chooser.run() == Gtk::RESPONSE_OK) {
    m_from_entry.set_text(to_utf8(chooser.get_filename()));
    scan();
  }
  present_again(*this);
}

void MakeAlbumDialog::button_update() {
  // Rescans even when the source text is unchanged, which leave_from would skip. It then reloads
  // the name's texts against the new rows.
  scan();
  leave_to(nullptr);
}

void MakeAlbumDialog::button_invert() {
  for (item_t& row : m_items) {
    // Rows without a file are left alone, so they never become chosen.
    if (row.name) row.select_button.set_active(!row.select_button.get_active());
  }
}

void MakeAlbumDialog::button_image(unsigned long i) {
  item_t& row = m_items[i];
  row.rotate_check.set_sensitive(row.select_button.get_active());
  // Every click, on or off, sets the angle back to 0. If the angle was not 0, this fires
  // button_rotate, which shows the picture upright again.
  row.angle_spin.set_value(0);
}

void MakeAlbumDialog::button_is_rotate(unsigned long i) {
  item_t& row = m_items[i];
  row.angle_spin.set_sensitive(row.rotate_check.get_active());
}

void MakeAlbumDialog::button_rotate(unsigned long i) {
  item_t& row = m_items[i];
  const unsigned long count = angle_count(i);
  // A row whose thumbnail failed, or a sound, has no image, and a width of 0 marks this.
  if (row.image.width == 0) return;  // nothing shown to turn
  libgr::image2d_t turned;
  // Each turn starts from the upright thumbnail kept in row.image, so turns do not add up. For
  // example, going from 90 to 180 turns the original by two quarters, not by one more.
  if (!libgr::rotate(count, turned, row.image)) {
    libutils::error();
    std::cerr << *row.name << ": rotate() fail." << std::endl;
    return;
  }
  row.picture.set(convert_to_pixbuf(turned));
  row.select_button.set_image(row.picture);
}

}  // namespace tavolin
