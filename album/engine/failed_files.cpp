#include "album/engine/failed_files.h"

#include <cstring>
#include <sstream>

namespace tavolin {

namespace {

// A full disk in ffmpeg's words.
constexpr const char* ffmpeg_no_room = "No space left on device";

// Lines that follow the reason in ffmpeg's output, or stand for none.
const char* const says_nothing[] = {
    "Conversion failed!", "Exiting normally", "Supported ", "frame=", "size=", "video:"};

bool starts_with(const std::string& line, const char* start) {
  return line.compare(0, std::strlen(start), start) == 0;
}

// line without its blanks at either end and without a leading
// "[component @ 0xADDRESS] ", whose address means nothing to a reader.
std::string plain(std::string line) {
  const std::string::size_type first = line.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  line.erase(0, first);
  line.erase(line.find_last_not_of(" \t") + 1);
  if (line[0] == '[') {
    const std::string::size_type close = line.find("] ");
    if (close != std::string::npos && line.find(" @ 0x") < close) {
      line.erase(0, close + 2);
    }
  }
  return line;
}

bool says_something(const std::string& line) {
  if (line.empty()) return false;
  for (const char* start : says_nothing) {
    if (starts_with(line, start)) return false;
  }
  return true;
}

}  // namespace

void failed_files_t::add(const std::string& name, const std::string& reason) {
  m_files.emplace_back(name, reason);
}

bool failed_files_t::has(const std::string& name) const {
  for (const auto& file : m_files) {
    if (file.first == name) return true;
  }
  return false;
}

void failed_files_t::write(std::ostream& log) const {
  // A failure line each, whatever bytes the name holds.
  for (const auto& file : m_files) libutils::fail_to(log, file.first, ": ", file.second);
}

std::string last_meaningful_line(const std::string& text) {
  std::string::size_type end = text.size();
  while (end > 0) {
    // Lines end in LF, progress lines in CR.
    const std::string::size_type cut = text.find_last_of("\r\n", end - 1);
    const std::string::size_type begin = cut == std::string::npos ? 0 : cut + 1;
    const std::string line = plain(text.substr(begin, end - begin));
    if (says_something(line)) return line;
    if (cut == std::string::npos) break;
    end = cut;
  }
  return "";
}

std::string unfinished_output_cause(const std::string& text) {
  for (const char* said : {"Error writing trailer of ", "Error closing file "}) {
    const std::string::size_type at = text.find(said);
    if (at == std::string::npos) continue;
    // The line ends in LF, a progress line before it in CR.
    const std::string::size_type end = text.find_first_of("\r\n", at);
    const std::string line = text.substr(at, end == std::string::npos ? end : end - at);
    const std::string::size_type cause = line.rfind(": ");
    return cause == std::string::npos ? line : line.substr(cause + 2);
  }
  return "";
}

bool tells_no_room(const std::string& text) {
  // ffmpeg sets no locale: its words are the C library's untranslated
  // ones, whatever the user's language.
  return text.find(ffmpeg_no_room) != std::string::npos;
}

std::string failure_cause(const std::string& lines) {
  const std::string::size_type last = lines.find_last_not_of('\n');
  if (last == std::string::npos) return "";
  const std::string::size_type newline = lines.rfind('\n', last);
  const std::string::size_type first = newline == std::string::npos ? 0 : newline + 1;
  const std::string line = lines.substr(first, last + 1 - first);
  std::string::size_type cut = line.rfind(", ");
  if (cut == std::string::npos) cut = line.find(": ");
  return cut == std::string::npos ? "" : line.substr(cut + 2);
}

std::string shared_cause(const std::string& lines) {
  std::string shared;
  std::istringstream in(lines);
  for (std::string line; std::getline(in, line);) {
    const std::string cause = failure_cause(line);
    if (cause.empty()) continue;
    // The same cause, whether or not it ends as a sentence.
    if (!shared.empty() && as_sentence(cause) != as_sentence(shared)) return "";
    if (shared.empty()) shared = cause;
  }
  return shared;
}

std::string as_sentence(std::string words) {
  while (!words.empty() && (words.back() == '.' || words.back() == ' ')) words.pop_back();
  return words + ".";
}

}  // namespace tavolin
