#pragma once
// A title entry and its head and last comment views: their texts read,
// checked and saved, and the rows of them the album dialogs show.

#include <optional>
#include <ostream>
#include <string>
#include <utility>

#include <gtkmm/box.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>

#include "album/engine/album.h"
#include "album/gui/comment_view.h"
#include "album/gui/spoken.h"

namespace tavolin {

// A title entry's and its head and last comment views' texts in the
// locale's encoding.
void comment_texts(const Gtk::Entry& title_entry, const CommentView& head_view,
                   const CommentView& last_view, std::string& title, std::string& head,
                   std::string& last);

// What a window wrote of a directory's title and comments: an OK again
// after a failure writes only the files it has not written yet, and a
// file already written is never named as failing.
class written_texts_t {
 public:
  // The texts into txtdir (made ready by prepare_txt_dir), each file not
  // yet written with them; false when one could not be, its path and
  // cause in log.
  bool save(const std::string& txtdir, const std::string& title, const std::string& head,
            const std::string& last, std::ostream& log);
  // Whether "head.txt" and "last.txt" were written with these texts.
  bool holds_head(const std::string& title, const std::string& head) const;
  bool holds_last(const std::string& last) const { return m_last == last; }

 private:
  std::optional<std::pair<std::string, std::string>> m_head;  // title, head comment
  std::optional<std::string> m_last;
};

// Whether the title entry holds a title; else the error box over parent
// (message 26) and the keyboard focus on the entry, where the user is to
// give one: OK and APPLY then save no text.
bool accept_title(Gtk::Window& parent, Gtk::Entry& title_entry);

// The three texts written to location (its "txt" made ready first)
// through written; false when one could not be, told in log.
bool save_comment_texts(const Gtk::Entry& title_entry, const CommentView& head_view,
                        const CommentView& last_view, const path_t& location,
                        written_texts_t& written, std::ostream& log);

// Where the keyboard goes after an OK that did not save them all: the
// title entry where "head.txt" (the title and the head comment) does not
// hold the shown texts, else the last view where "last.txt" does not;
// nullptr when both do.
Gtk::Widget* unsaved_text(Gtk::Entry& title_entry, const CommentView& head_view,
                          CommentView& last_view, const written_texts_t& written);

// Title entry and the two comment views with their captions (messages
// 21, 23, 24), which name them, packed in that order.
struct comment_rows_t {
  void build(bool editable);
  void pack(Gtk::Box& box);
  // loadcommenttxt: the non-empty texts go into the widgets.
  void load(const path_t& location);
  void offer(const std::string& title, const std::string& head, const std::string& last);
  // The typed texts in the locale's encoding.
  void read(std::string& title, std::string& head, std::string& last) const;
  // accept_title of the title entry.
  bool accept_title(Gtk::Window& parent);
  // The three through written into txtdir (made ready by
  // prepare_txt_dir); false when one could not be, told in log.
  bool save(const std::string& txtdir, std::ostream& log);
  // unsaved_text of the three.
  Gtk::Widget* unsaved_text();
  Gtk::Label title_caption;
  Spoken<Gtk::Entry> title_entry;
  Gtk::Label head_caption;
  Gtk::Label last_caption;
  Spoken<CommentView> head_view;
  Spoken<CommentView> last_view;
  written_texts_t written;
};

}  // namespace tavolin
