/*
 * Shows a stored comment as lines in a text view and gives back the stored bytes unchanged as long
 * as the buffer still matches the shown form of m_shown. show_comment, show_unless_typed, comment
 * and held/restore all rely on m_shown and the buffer staying in step.
 */
#include "album/gui/comment_view.h"

#include "album/gui/text.h"

namespace tavolin {

namespace {

// A stored comment's lines joined by LF, without the line end of the last.
std::string comment_lines(const std::string& stored) {
  std::string lines;
  lines.reserve(stored.size());
  for (std::string::size_type i = 0; i < stored.size(); ++i) {
    // A CR is dropped only directly before LF, a lone CR kept: "a\r\nb\r\n" becomes "a\nb\n", and
    // the trim below gives "a\nb".
    if (stored[i] == '\r' && i + 1 < stored.size() && stored[i + 1] == '\n') continue;
    lines += stored[i];
  }
  // Only one line end goes: "a\n\n" gives "a\n".
  if (!lines.empty() && lines.back() == '\n') lines.pop_back();
  return lines;
}

}  // namespace

CommentView::CommentView() { set_accepts_tab(false); }

void CommentView::show_comment(const std::string& stored) {
  m_shown = stored;
  Glib::RefPtr<Gtk::TextBuffer> buffer = get_buffer();
  buffer->set_text(to_utf8(comment_lines(stored)));
  buffer->place_cursor(buffer->begin());
}

void CommentView::show_unless_typed(const std::string& stored) {
  const Glib::ustring text = get_buffer()->get_text(true);
  if (text == to_utf8(comment_lines(stored))) {
    m_shown = stored;  // the file has what the view shows: the caret stays
    return;
  }
  // The buffer still equal to the old comment means nothing was typed, so the new one replaces it;
  // a typed text is left alone.
  if (text == to_utf8(comment_lines(m_shown))) show_comment(stored);
}

std::string CommentView::comment() const {
  const Glib::ustring text = get_buffer()->get_text(true);
  if (text == to_utf8(comment_lines(m_shown))) return m_shown;
  const std::string lines = from_utf8(text);
  // A typed "a\nb" is stored as "a\nb\n".
  return lines.empty() ? lines : lines + "\n";
}

CommentView::held_t CommentView::held() const { return {m_shown, get_buffer()->get_text(true)}; }

void CommentView::restore(const held_t& held) {
  m_shown = held.shown;
  Glib::RefPtr<Gtk::TextBuffer> buffer = get_buffer();
  buffer->set_text(held.text);
  buffer->place_cursor(buffer->begin());
}

}  // namespace tavolin
