#include "utility/failure.h"

namespace libutils {

// Kept out of line and empty on purpose: a debugger breakpoint here
// catches every reported failure of both programs.
void error() {}

std::string shown_in_line(const std::string& text) {
  static const char hex[] = "0123456789abcdef";
  const auto escaped = [](std::string& out, unsigned char c) {
    out += "\\x";
    out += hex[c >> 4];
    out += hex[c & 15];
  };
  std::string out;
  out.reserve(text.size());
  for (std::string::size_type i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const unsigned char next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\\') {
      out += "\\\\";
    } else if (c < 0x20 || c == 0x7f) {
      escaped(out, c);
    } else if (c == 0xc2 && next >= 0x80 && next <= 0x9f) {
      escaped(out, c);  // a C1 control in UTF-8 (U+0085 ends a line)
      escaped(out, next);
      ++i;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace libutils
