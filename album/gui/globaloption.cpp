/*
 * Builds a modal settings dialog of eight captioned rows inside a scrolled pane, fills its widgets
 * from g_global and, on OK, copies them back into g_global, creates the album root and saves the
 * settings through saveini. The constructor lays out the rows with the helpers below, names each
 * field for a screen reader, connects the two browse buttons and the header tick, and only then
 * loads the values and adds the buttons. on_response lets the base dialog answer first and writes
 * nothing for any response but OK. The browse buttons open a folder chooser whose pick replaces
 * the entry's text.
 */
#include "album/gui/globaloption.h"

#include <gtkmm/filechooserdialog.h>
#include <sys/stat.h>

#include "album/engine/global.h"
#include "album/gui/screenfit.h"
#include "album/gui/text.h"
#include "utility/catalog/tavolin_messages.h"
#include "utility/message.h"

namespace tavolin {

namespace {

// Catalog text for id, converted to UTF-8, which the GTK widgets here are given.
Glib::ustring msg(plimlib::e_message_t id) { return to_utf8(plimlib::getmsg(id)); }

// A chars of 0 keeps the label's natural width, as the FFmpeg caption uses.
void label(Gtk::Label& l, plimlib::e_message_t id, int chars) {
  l.set_text(msg(id));
  if (chars > 0) l.set_width_chars(chars);
}

// The adjustment starts at lower and moves by step on the arrows and by page on Page Up and Page
// Down, with a page size of 0; with no digits and no wrap, the spin button holds only whole
// numbers that stop at the bounds.
void spin(Gtk::SpinButton& s, double lower, double upper, double step, double page, int chars) {
  s.configure(Gtk::Adjustment::create(lower, lower, upper, step, page, 0), 0, 0);
  s.set_wrap(false);
  s.set_digits(0);
  shorten_entry(s, chars, 6);
}

// The width of a row's caption, and of an entry of a directory or a web
// text: its natural width is text_length characters.
constexpr int caption_chars = 20;
constexpr int text_length = 100;
constexpr int text_chars = 30;
// The natural and the least width of the entries of the row of movie
// settings (the least such that the dialog fits a 1280-pixel-wide screen;
// the rows scroll only on a narrower one).
constexpr int short_length = 20;
constexpr int short_chars = 10;
// The height up to which the rows show without scrolling: all of them.
constexpr int rows_height = 640;

// A row of the dialog: the caption (message id) at its own width, then the
// cells sharing what is left.
void caption_row(Gtk::HBox& row, Gtk::Label& caption, plimlib::e_message_t id,
                 std::initializer_list<Gtk::Widget*> cells) {
  // The caption is packed with PACK_SHRINK so it keeps the width that label gave it; the cells
  // follow in the order given.
  label(caption, id, caption_chars);
  row.pack_start(caption, Gtk::PACK_SHRINK, 0);
  for (Gtk::Widget* w : cells) row.add(*w);
}

// A row of a directory: caption, entry and the button that browses for it,
// heard with the caption: the rows' two buttons show one text.
void folder_row(Gtk::HBox& row, Gtk::Label& caption, plimlib::e_message_t id, Gtk::Entry& entry,
                Spoken<Gtk::Button>& browse) {
  shorten_entry(entry, text_length, text_chars);
  browse.set_label(msg(MSG_BROWSE));
  browse.set_speech(named(MSG_BROWSE, id));
  caption_row(row, caption, id, {&entry, &browse});
}

// get_value returns a double; every spin here has 0 digits and a lower bound of at least 0, so the
// value is a whole non-negative number and the cast keeps it exactly, e.g. 85.0 becomes 85.
unsigned long spin_value(const Gtk::SpinButton& s) {
  return static_cast<unsigned long>(s.get_value());
}

}  // namespace

// Modal over parent and titled with the options caption; programdir and programfile are only kept
// as pointers, for saveini in on_response.
GlobalOptionDialog::GlobalOptionDialog(Gtk::Window& parent, const char* programdir,
                                       const char* programfile)
    : Gtk::Dialog(msg(MSG_OPTIONS), parent, true),
      m_programdir(programdir),
      m_programfile(programfile) {
  folder_row(m_row1, m_from_label, MSG_IMPORT_DIR, m_from_entry, m_from_button);
  folder_row(m_row2, m_album_label, MSG_ALBUM_ROOT, m_album_entry, m_album_button);

  // Shrink size runs 0 to 32768 in each direction, the arrows stepping by 128.
  spin(m_shrink_x, 0, 32768, 128, 1, 50);
  spin(m_shrink_y, 0, 32768, 128, 1, 50);
  caption_row(m_row3, m_shrink_label, MSG_SHRINK_SIZE, {&m_shrink_x, &m_shrink_y});

  // JPEG quality runs 0 to 100; the three captioned spins after it share row 4, each caption as
  // wide as a row caption.
  spin(m_jpeg_spin, 0, 100, 1, 10, 3);
  label(m_items_label, MSG_ITEMS_PER_LINE, caption_chars);
  // At least one item per line, so the spin never offers a zero for horizontal_items.
  spin(m_items_spin, 1, 100, 1, 10, 2);
  label(m_show_label, MSG_SHOW_LEVEL, caption_chars);
  spin(m_show_spin, 0, 100, 1, 10, 2);
  label(m_view_label, MSG_VIEW_SIZE, caption_chars);
  spin(m_view_spin, 0, 100, 1, 10, 2);
  caption_row(m_row4, m_jpeg_label, MSG_JPEG_QUALITY,
              {&m_jpeg_spin, &m_items_label, &m_items_spin, &m_show_label, &m_show_spin,
               &m_view_label, &m_view_spin});

  m_header_check.set_label(msg(MSG_USE_HTML_HEADER));
  shorten_entry(m_header_entry, text_length, text_chars);
  caption_row(m_row5, m_header_label, MSG_HTML_HEADER, {&m_header_check, &m_header_entry});

  shorten_entry(m_address_entry, text_length, text_chars);
  caption_row(m_row6, m_address_label, MSG_HTML_ADDRESS, {&m_address_entry});

  shorten_entry(m_hwaccel_entry, short_length, short_chars);
  label(m_ffmpeg_label, MSG_FFMPEG_OPTIONS, 0);
  shorten_entry(m_ffmpeg_entry, short_length, short_chars);
  label(m_movie_label, MSG_MOVIE_PLAYER, 10);
  shorten_entry(m_movie_entry, 50, short_chars);
  label(m_play_label, MSG_PLAY_SIZE, 10);
  // Play size runs 1 to 9999 in each direction.
  spin(m_play_x, 1, 9999, 1, 10, 4);
  spin(m_play_y, 1, 9999, 1, 10, 4);
  m_retina_check.set_label(msg(MSG_RETINA_THUMBNAILS));
  caption_row(m_row7, m_hwaccel_label, MSG_HWACCEL,
              {&m_hwaccel_entry, &m_ffmpeg_label, &m_ffmpeg_entry, &m_movie_label, &m_movie_entry,
               &m_play_label, &m_play_x, &m_play_y, &m_retina_check});

  caption_row(m_row8, m_viewer_label, MSG_VIEWER_COMMAND, {&m_viewer_entry});

  for (Gtk::HBox* row : {&m_row1, &m_row2, &m_row3, &m_row4, &m_row5, &m_row6, &m_row7, &m_row8})
    m_rows.add(*row);
  follow_content(m_scrolled, rows_height);
  m_scrolled.add(m_rows);
  // Packed to expand, so the scrolled rows take any room the dialog gains.
  get_content_area()->pack_start(m_scrolled, Gtk::PACK_EXPAND_WIDGET, 0);
  // Each entry and spin button is named by the caption before it; the two
  // spin buttons of a size by the caption and what each sets.
  const std::pair<Gtk::Label*, Spoken<Gtk::Entry>*> entries[] = {
      {&m_from_label, &m_from_entry},       {&m_album_label, &m_album_entry},
      {&m_header_label, &m_header_entry},   {&m_address_label, &m_address_entry},
      {&m_hwaccel_label, &m_hwaccel_entry}, {&m_ffmpeg_label, &m_ffmpeg_entry},
      {&m_movie_label, &m_movie_entry},     {&m_viewer_label, &m_viewer_entry}};
  for (const auto& [caption, entry] : entries) caption_for(*caption, *entry);
  const std::pair<Gtk::Label*, Spoken<Gtk::SpinButton>*> spins[] = {{&m_jpeg_label, &m_jpeg_spin},
                                                                    {&m_items_label, &m_items_spin},
                                                                    {&m_show_label, &m_show_spin},
                                                                    {&m_view_label, &m_view_spin}};
  for (const auto& [caption, spin] : spins) caption_for(*caption, *spin);
  m_shrink_x.set_speech(named(MSG_SHRINK_SIZE, MSG_WIDTH));
  m_shrink_y.set_speech(named(MSG_SHRINK_SIZE, MSG_HEIGHT));
  m_play_x.set_speech(named(MSG_PLAY_SIZE, MSG_WIDTH));
  m_play_y.set_speech(named(MSG_PLAY_SIZE, MSG_HEIGHT));

  // Both browse buttons reach choose_folder through these handlers, each with its own entry and
  // caption id.
  m_from_button.signal_clicked().connect(
      sigc::mem_fun(*this, &GlobalOptionDialog::button_from_dir));
  m_album_button.signal_clicked().connect(
      sigc::mem_fun(*this, &GlobalOptionDialog::button_album_dir));
  // Connected before read_from_global, so a tick that set_active changes there also runs
  // button_html_header.
  m_header_check.signal_clicked().connect(
      sigc::mem_fun(*this, &GlobalOptionDialog::button_html_header));

  // Filled before the OK and Cancel buttons exist and before anything is shown.
  read_from_global();

  add_button("_OK", Gtk::RESPONSE_OK);
  add_button("_Cancel", Gtk::RESPONSE_CANCEL);
  // Return in any entry accepts the dialog, as OK does.
  set_default_response(Gtk::RESPONSE_OK);
  for (Gtk::Entry* e : {&m_from_entry, &m_album_entry, &m_header_entry, &m_address_entry,
                        &m_hwaccel_entry, &m_ffmpeg_entry, &m_movie_entry, &m_viewer_entry})
    e->set_activates_default(true);
  // Recursive, so every row and cell inside the scrolled pane is shown.
  show_all_children(true);
  fit_on_show(*this);
}

// Each text from g_global goes through to_utf8 and each number through double, the type a spin
// button holds; a value beyond a spin's bounds is clamped by its adjustment.
void GlobalOptionDialog::read_from_global() {
  const global_t& g = g_global;
  m_from_entry.set_text(to_utf8(g.from));
  m_album_entry.set_text(to_utf8(g.album));
  m_shrink_x.set_value(static_cast<double>(g.shrink_size.x));
  m_shrink_y.set_value(static_cast<double>(g.shrink_size.y));
  m_jpeg_spin.set_value(static_cast<double>(g.jpeg_compress));
  m_items_spin.set_value(static_cast<double>(g.horizontal_items));
  m_show_spin.set_value(static_cast<double>(g.show_level));
  m_view_spin.set_value(static_cast<double>(g.view_size));
  m_header_check.set_active(g.html_header_check);
  m_header_entry.set_text(to_utf8(g.html_header));
  m_address_entry.set_text(to_utf8(g.html_address));
  m_hwaccel_entry.set_text(to_utf8(g.hwaccel));
  m_ffmpeg_entry.set_text(to_utf8(g.ffmpeg));
  m_movie_entry.set_text(to_utf8(g.movie));
  m_play_x.set_value(static_cast<double>(g.play_size_x));
  m_play_y.set_value(static_cast<double>(g.play_size_y));
  m_retina_check.set_active(g.movie_thumbnail_retina);
  m_viewer_entry.set_text(to_utf8(g.plimzev3));
  // Set here as well as by the tick's handler, so the entry follows the tick even when set_active
  // left it unchanged and emitted nothing.
  m_header_entry.set_editable(g.html_header_check);
  m_header_entry.set_can_focus(g.html_header_check);
}

// Unticking makes the header entry read-only and takes it out of keyboard focus, but keeps its
// text, which write_to_global still stores.
void GlobalOptionDialog::button_html_header() {
  const bool on = m_header_check.get_active();
  m_header_entry.set_editable(on);
  m_header_entry.set_can_focus(on);
}

void GlobalOptionDialog::write_to_global() {
  // All edits go to a copy, so g_global changes in one move at the end, and fields the dialog has
  // no widget for keep their values.
  global_t g = g_global;
  const std::pair<Gtk::Entry*, std::string*> texts[] = {
      {&m_from_entry, &g.from},          {&m_album_entry, &g.album},
      {&m_header_entry, &g.html_header}, {&m_address_entry, &g.html_address},
      {&m_hwaccel_entry, &g.hwaccel},    {&m_ffmpeg_entry, &g.ffmpeg},
      {&m_movie_entry, &g.movie},        {&m_viewer_entry, &g.plimzev3}};
  // edited_text is given the entry's UTF-8 text and the stored value, and its result replaces the
  // stored value.
  for (const auto& [entry, value] : texts) *value = edited_text(entry->get_text(), *value);
  // Spin values are read after an update so a number typed but not yet
  // committed still counts.
  for (Gtk::SpinButton* s : {&m_shrink_x, &m_shrink_y, &m_jpeg_spin, &m_items_spin, &m_show_spin,
                             &m_view_spin, &m_play_x, &m_play_y})
    s->update();
  // Each cast is exact because the spins hold whole non-negative numbers; e.g. a quality of 90 is
  // stored as 90.
  g.shrink_size.x = spin_value(m_shrink_x);
  g.shrink_size.y = spin_value(m_shrink_y);
  g.jpeg_compress = spin_value(m_jpeg_spin);
  g.horizontal_items = spin_value(m_items_spin);
  g.show_level = spin_value(m_show_spin);
  g.view_size = spin_value(m_view_spin);
  g.html_header_check = m_header_check.get_active();
  g.play_size_x = spin_value(m_play_x);
  g.play_size_y = spin_value(m_play_y);
  g.movie_thumbnail_retina = m_retina_check.get_active();
  g_global = std::move(g);
  // mkdir makes only the last directory of the path, so the root's parent must already exist for
  // the root to be made.
  mkdir(g_global.album.c_str(), 0755);  // an existing root is fine
}

void GlobalOptionDialog::on_response(int response) {
  // The base handler runs first for every response; only OK then writes the widgets back and
  // saves, so Cancel or closing the window leaves g_global and the settings file untouched.
  Gtk::Dialog::on_response(response);
  if (response != Gtk::RESPONSE_OK) return;
  write_to_global();
  // Saved with the directory and file kept from the constructor, after g_global already holds the
  // new values.
  saveini(m_programdir, m_programfile);
}

// Each chooser is titled with its row's caption.
void GlobalOptionDialog::button_from_dir() { choose_folder(m_from_entry, MSG_IMPORT_DIR); }
void GlobalOptionDialog::button_album_dir() { choose_folder(m_album_entry, MSG_ALBUM_ROOT); }

void GlobalOptionDialog::choose_folder(Gtk::Entry& entry, plimlib::e_message_t title_id) {
  Gtk::FileChooserDialog chooser(msg(title_id), Gtk::FILE_CHOOSER_ACTION_SELECT_FOLDER);
  // The entry's UTF-8 text is converted back with from_utf8 before it becomes the starting folder.
  chooser.set_current_folder(from_utf8(entry.get_text()));
  chooser.add_button("_Open", Gtk::RESPONSE_OK);
  chooser.add_button("_Cancel", Gtk::RESPONSE_CANCEL);
  // Only Open changes the entry; Cancel or closing the chooser leaves the typed text as it was.
  if (chooser.run() == Gtk::RESPONSE_OK) entry.set_text(to_utf8(chooser.get_filename()));
}

}  // namespace tavolin
