#pragma once
// The files of one import or update that got nothing made, each with the
// reason in words a user can act on. The windows show the steps' lines
// first, then one line per such file: the file's name and why. And the
// line a step adds after its own, with the cause they gave.

#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "utility/failure.h"

namespace tavolin {

class failed_files_t {
 public:
  void add(const std::string& name, const std::string& reason);
  bool empty() const { return m_files.empty(); }
  bool has(const std::string& name) const;
  // name ": " reason, one line each, in the order added.
  void write(std::ostream& log) const;

 private:
  std::vector<std::pair<std::string, std::string>> m_files;
};

// The line of an outside program's error output that tells why it failed:
// the last that says something, without the context prefix ffmpeg puts
// before a component's lines ("[h264 @ 0x55d0c1a2b3c0] "). Progress lines,
// a closing "Conversion failed!" and lists of what else is supported do
// not say why. "" when no line does.
std::string last_meaningful_line(const std::string& text);

// Why ffmpeg's output file was cut short although ffmpeg ended with 0: it
// only tells, in its error output, that the file's end could not be
// written ("Error writing trailer of FILE: CAUSE") or closed ("Error
// closing file FILE: CAUSE"), as on a full disk. The cause such a line
// gives; "" when none says so.
std::string unfinished_output_cause(const std::string& text);

// Whether ffmpeg's error output tells anywhere that the disk had no room
// for its output: that is why it failed, whatever it printed after (an
// encoder's statistics, frames left in its queue).
bool tells_no_room(const std::string& text);

// words as the end of a sentence in a reason: one full stop after them.
std::string as_sentence(std::string words);

// The cause the last of lines ends with, as a failure line gives it:
// "PATH: TEXT, CAUSE", or "PATH: CAUSE" where the text is the cause. ""
// when it gives none.
std::string failure_cause(const std::string& lines);

// The cause that every one of lines that gives one (failure_cause) gives;
// "" when none does or two differ, as when several files failed each for
// its own cause.
std::string shared_cause(const std::string& lines);

// Runs step (bool(std::ostream& lines)) with its lines held, then puts
// them on log; when it failed, adds the step's own line after them:
// subject ": " name "() fail, " and the cause its lines share (or
// "() fail." when they share none). The step's result.
template <class Step>
bool run_step(std::ostream& log, const std::string& subject, const char* name, Step step) {
  std::ostringstream lines;
  const bool done = step(static_cast<std::ostream&>(lines));
  log << lines.str();
  if (done) return true;
  const std::string cause = shared_cause(lines.str());
  if (cause.empty()) return libutils::fail_to(log, subject, ": ", name, "() fail.");
  return libutils::fail_to(log, subject, ": ", name, "() fail, ", cause);
}

}  // namespace tavolin
