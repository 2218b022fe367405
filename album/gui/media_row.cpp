/*
 * Fills one file's row and places it. build ties the thumbnail's click, the comment, the toggles
 * and the info line to the file, and attach lays the cells out in that order around the caption.
 */
#include "album/gui/media_row.h"

#include "album/engine/comment.h"
#include "album/gui/media_cell.h"
#include "album/gui/outside_programs.h"
#include "album/gui/text.h"
#include "album/gui/widget_text.h"

namespace tavolin {

bool media_row_t::build(const album_t& album, const std::string& file,
                        const std::string& programdir, picture_shelf_t& shelf, bool editable,
                        bool exif_needs_thumbnail) {
  // Only the address is kept, so the file name must outlive the row. The inert button's speech
  // reads it each time it is asked.
  name = &file;
  const path_t* at = &album.path;
  const e_media_t kind = media_kind(file);
  const bool shown = load_media_cell(button, shelf, kind, *at, file, info);
  // The click handlers copy these pointers, not the strings, so programdir and album must outlive
  // the button. file itself is copied into each handler.
  const std::string* dir = &programdir;
  if (kind == MEDIA_PHOTO)
    button.signal_clicked().connect([=] { open_photo(*dir, *at, file); });
  else if (kind == MEDIA_MOVIE)
    button.signal_clicked().connect([=] { play_movie(*at, file); });
  else if (kind == MEDIA_SOUND)
    button.signal_clicked().connect([=] { play_sound(*at, file); });
  loadphotocomment(comment, *at, file);
  comment_view.show_comment(comment);
  comment_view.set_editable(editable);
  comment_view.set_speech(in_row(MSG_COMMENT_COLUMN, file));
  books.build(album, file);
  books.set_editable(editable);
  if (editable) {
    button.set_speech(named_by(file));
  } else {
    button.set_speech([this](Glib::ustring& spoken_name, Glib::ustring& description) {
      spoken_name = to_utf8(*name);
      description = books.marks();
    });
  }
  // With exif_needs_thumbnail set, a photo whose thumbnail did not load shows an empty info line.
  // Movies and sounds keep theirs.
  if (kind == MEDIA_PHOTO && !shown && exif_needs_thumbnail) info.clear();
  info_label.set_text(to_utf8(info));
  select_text(info_label);
  return shown;
}

void media_row_t::attach(Gtk::Table& table, const cell_place_t& place, NameLabel& caption,
                         Gtk::Widget* middle) {
  attach_cell(table, button, place, 0);
  attach_cell(table, caption, place, 1);
  attach_cell(table, comment_view, place, 2, Gtk::FILL);
  guint row = 3;
  // Without middle, the toggles take slot 3 and the info slot 4. With middle, it takes slot 3 and
  // they move to 4 and 5.
  if (middle) attach_cell(table, *middle, place, row++);
  attach_cell(table, books.box, place, row++);
  attach_cell(table, info_label, place, row);
}

}  // namespace tavolin
