#pragma once
// How both programs report a failure: the error hook, then one line on a
// stream (standard error unless the caller keeps a log), then false for
// the caller to return.

#include <iostream>
#include <sstream>
#include <string>

namespace libutils {

// The one place every failure passes before its message line is written;
// a breakpoint here stops on any reported error.
void error();

// text as a failure line shows it: a control character as "\n", "\r",
// "\t" or "\x" and two hex digits (those of UTF-8's C1 range each byte so),
// a backslash doubled, every other byte as it is. So a file name that
// holds a line end cannot forge a line of its own, nor two names look
// alike.
std::string shown_in_line(const std::string& text);

// A piece of a message that breaks it into two lines: the lines of one
// failure ("title different.", then the two titles) go out together.
struct line_break_t {};
inline constexpr line_break_t line_break{};

namespace failure_detail {
// Appends piece, shown_in_line(), to text; format keeps the manipulators
// given before it.
template <class Piece>
void add(std::string& text, std::ostringstream& format, const Piece& piece) {
  format << piece;
  text += shown_in_line(format.str());
  format.str("");
}
inline void add(std::string& text, std::ostringstream&, line_break_t) { text += '\n'; }
}  // namespace failure_detail

// error(), then the pieces of the message (shown_in_line(), and
// line_break as a line end) and a line end on out (flushed, so a log
// shows the line even when the program dies right after). The line is
// made first and goes out in one write: on standard error, which the C
// library locks for each write, the lines of worker threads failing at
// once never cut into each other.
template <class... Message>
bool fail_to(std::ostream& out, const Message&... message) {
  error();
  std::string text;
  std::ostringstream format;
  (failure_detail::add(text, format, message), ...);
  text += '\n';
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.flush();
  return false;
}

// fail_to() on standard error.
template <class... Message>
bool fail(const Message&... message) {
  return fail_to(std::cerr, message...);
}

// fail() of a line about the file name: name and ": " before the message,
// the message alone when no name is known (null or empty).
template <class... Message>
bool fail_of(const char* name, const Message&... message) {
  if (name == nullptr || *name == '\0') return fail(message...);
  return fail(name, ": ", message...);
}

}  // namespace libutils
