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

// error(), then the pieces of the message and a line end on out (flushed,
// so a log shows the line even when the program dies right after). The
// line is made first and goes out in one write: on standard error, which
// the C library locks for each write, the lines of worker threads failing
// at once never cut into each other.
template <class... Message>
bool fail_to(std::ostream& out, const Message&... message) {
  error();
  std::ostringstream line;
  (line << ... << message) << '\n';
  const std::string text = line.str();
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
