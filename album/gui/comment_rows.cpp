/*
 * Reads a title entry and two comment views into strings in the locale's encoding, writes them
 * through a written_texts_t only where its last successful write differs, and names the first
 * widget whose text is still unsaved. comment_rows_t bundles these widgets: build sets captions
 * and editability, pack adds them to a box, and load or offer fill them. Its save and unsaved_text
 * both go through the same written member, so an OK repeated after a failure rewrites only what
 * failed and sends focus only to what is still unsaved.
 */
#include "album/gui/comment_rows.h"

#include <initializer_list>

#include "album/engine/comment.h"
#include "album/gui/errorbox.h"
#include "album/gui/screenfit.h"
#include "album/gui/text.h"
#include "album/gui/widget_text.h"

namespace tavolin {

void comment_texts(const Gtk::Entry& title_entry, const CommentView& head_view,
                   const CommentView& last_view, std::string& title, std::string& head,
                   std::string& last) {
  // The views give their own stored form through CommentView::comment; only the entry's text needs
  // converting here.
  title = from_utf8(title_entry.get_text());
  head = head_view.comment();
  last = last_view.comment();
}

bool written_texts_t::save(const std::string& txtdir, const std::string& title,
                           const std::string& head, const std::string& last, std::ostream& log) {
  // Both files are tried even when the first fails; either failure clears saved.
  bool saved = true;
  // "head.txt" holds the title and the head comment together, so a change to either rewrites it;
  // the pair is recorded only after a successful write, so a failed one is tried again next time.
  if (!holds_head(title, head)) {
    if (savecommenthead(txtdir, title, head, log))
      m_head.emplace(title, head);
    else
      saved = false;
  }
  // An empty m_last compares unequal to every string, so the first save always writes "last.txt",
  // even for an empty comment.
  if (!holds_last(last)) {
    if (savecommentlast(txtdir, last, log))
      m_last = last;
    else
      saved = false;
  }
  return saved;
}

bool written_texts_t::holds_head(const std::string& title, const std::string& head) const {
  // Nothing recorded yet (empty m_head) never holds, whatever the texts.
  return m_head && m_head->first == title && m_head->second == head;
}

bool accept_title(Gtk::Window& parent, Gtk::Entry& title_entry) {
  // Only an empty entry is refused; a title of spaces passes.
  if (!title_entry.get_text().empty()) return true;
  show_error_log(parent, MSG_ERROR_NO_TITLE);
  title_entry.grab_focus();
  return false;
}

bool save_comment_texts(const Gtk::Entry& title_entry, const CommentView& head_view,
                        const CommentView& last_view, const path_t& location,
                        written_texts_t& written, std::ostream& log) {
  std::string title, head, last;
  comment_texts(title_entry, head_view, last_view, title, head, last);
  return written.save(prepare_txt_dir(location), title, head, last, log);
}

Gtk::Widget* unsaved_text(Gtk::Entry& title_entry, const CommentView& head_view,
                          CommentView& last_view, const written_texts_t& written) {
  std::string title, head, last;
  comment_texts(title_entry, head_view, last_view, title, head, last);
  // Head is checked first, so when both files are unsaved the title entry gets the focus.
  if (!written.holds_head(title, head)) return &title_entry;
  if (!written.holds_last(last)) return &last_view;
  return nullptr;
}

void comment_rows_t::build(bool editable) {
  title_caption.set_text(msg_utf8(MSG_TITLE_CAPTION));
  head_caption.set_text(msg_utf8(MSG_HEAD_COMMENT));
  last_caption.set_text(msg_utf8(MSG_LAST_COMMENT));
  head_view.set_size_request(300, 60);
  last_view.set_size_request(300, 60);
  wrap_view(head_view);
  wrap_view(last_view);
  // The one flag covers all three widgets, so a read-only dialog shows the texts without letting
  // them be changed.
  title_entry.set_editable(editable);
  head_view.set_editable(editable);
  last_view.set_editable(editable);
  caption_for(title_caption, title_entry);
  caption_for(head_caption, head_view);
  caption_for(last_caption, last_view);
}

void comment_rows_t::pack(Gtk::Box& box) {
  for (Gtk::Widget* w : std::initializer_list<Gtk::Widget*>{
           &title_caption, &title_entry, &head_caption, &head_view, &last_caption, &last_view})
    box.add(*w);
}

void comment_rows_t::load(const path_t& location) {
  std::string title, head, last;
  loadcommenttxt(location, title, head, last);
  offer(title, head, last);
}

void comment_rows_t::offer(const std::string& title, const std::string& head,
                           const std::string& last) {
  // An empty text leaves the widget as it is, so an empty or missing file never clears what is
  // already shown.
  if (!title.empty()) title_entry.set_text(to_utf8(title));
  if (!head.empty()) head_view.show_comment(head);
  if (!last.empty()) last_view.show_comment(last);
}

void comment_rows_t::read(std::string& title, std::string& head, std::string& last) const {
  comment_texts(title_entry, head_view, last_view, title, head, last);
}

bool comment_rows_t::accept_title(Gtk::Window& parent) {
  return tavolin::accept_title(parent, title_entry);
}

// The widgets are read at the moment of the call, so a save writes what is shown then.
bool comment_rows_t::save(const std::string& txtdir, std::ostream& log) {
  std::string title, head, last;
  read(title, head, last);
  return written.save(txtdir, title, head, last, log);
}

Gtk::Widget* comment_rows_t::unsaved_text() {
  return tavolin::unsaved_text(title_entry, head_view, last_view, written);
}

}  // namespace tavolin
