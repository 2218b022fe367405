/*
 * Keeps the program's settings in the global record g_option and in a table of rows, each naming
 * one of its fields with a value type and help text. Command-line arguments and option-file lines
 * pass through option_each_analyze(), which finds the row whose name the token spells and writes
 * the parsed value through its target pointer. option_save() writes each row back in a form that
 * option_parse() reads again unchanged. Row name lengths are filled in lazily by init_once(), and
 * the help flag is acted on only by option_enter_argument().
 */
#include "utility/option.h"

#include <locale.h>
#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <iterator>
#include <list>
#include <sstream>
#include <string>
#include <vector>

#include "utility/futil.h"
#include "utility/regular_ifstream.h"
#include "utility/strutil.h"

namespace plimlib {

namespace {

// Constant, so g_option holds the defaults before any code runs.
constexpr option_t s_defaults = {
    false,                 // h
    false,                 // verbose
    false,                 // debug
    0,                     // wintype
    {800, 600},            // winsize
    {16384, 16384},        // g
    1,                     // resizetype
    1.0f,                  // image_ratio_of_image
    0.875f,                // image_ratio_of_window
    1.2f,                  // window_ratio_of_image
    true,                  // resize_magnify
    false,                 // resize_shrink
    0,                     // sizelimit
    {10, 32},              // maxmargin
    {1500, 1000},          // maxsize
    1,                     // cursor_movement
    true,                  // magsmooth
    false,                 // move_limit
    300,                   // doubleclick_interval
    1,                     // frametype
    32,                    // framewidth
    {255, 255, 255, 255},  // framecolor
    true,                  // reproduce
    true,                  // resetview
    true,                  // menu
    false,                 // single
};

}  // namespace

// Stays as the defaults after g_option has been changed, so option_reset() can bring them back.
const option_t option_default = s_defaults;
option_t g_option = s_defaults;

// The table's target pointers point into g_option itself, so after this copy every row reads and
// writes the restored values.
void option_reset() { g_option = option_default; }

// Rows are tried in this order when matching and are listed and saved in this order. The length of
// each row stays 0 until option_init() runs.
option_entity_t option_entity_table[option_entity_count] = {
    {"h", 0, OPTION_BOOL, &g_option.h, "print help and exit(if commend-line)."},
    {"verbose", 0, OPTION_BOOL, &g_option.verbose, "verbose print."},
    {"debug", 0, OPTION_BOOL, &g_option.debug, "debug print."},
    {"wintype", 0, OPTION_ENUM, &g_option.wintype,
     "window type (0:window 1:maximize 2:fullscreen)."},
    {"winsize", 0, OPTION_XY, &g_option.winsize, "initial window size."},
    {"g", 0, OPTION_XY, &g_option.g, "initial window position."},
    {"resizetype", 0, OPTION_ENUM, &g_option.resizetype,
     "policy of resize (0:fix 1:image 2:window)."},
    {"image_ratio_of_image", 0, OPTION_RATE, &g_option.image_ratio_of_image,
     "image size factor of image(fix)."},
    {"image_ratio_of_window", 0, OPTION_RATE, &g_option.image_ratio_of_window,
     "image size factor of window(image)."},
    {"window_ratio_of_image", 0, OPTION_RATE, &g_option.window_ratio_of_image,
     "window size factor of image(window)."},
    {"resize_magnify", 0, OPTION_BOOL, &g_option.resize_magnify,
     "allow window resize (if magnify)."},
    {"resize_shrink", 0, OPTION_BOOL, &g_option.resize_shrink, "allow window resize (if shrink)."},
    {"sizelimit", 0, OPTION_ENUM, &g_option.sizelimit,
     "limitation of window size (0: unlimited 1:screen 2:value)."},
    {"maxmargin", 0, OPTION_XY, &g_option.maxmargin, "0:screen, margin of maximum window size."},
    {"maxsize", 0, OPTION_XY, &g_option.maxsize, "1:value, maximum window size."},
    {"cursor_movement", 0, OPTION_ENUM, &g_option.cursor_movement,
     "moving cursorkey direction (0:panning, 1:camera)."},
    {"magsmooth", 0, OPTION_BOOL, &g_option.magsmooth, "image smoother for magnify."},
    {"move_limit", 0, OPTION_BOOL, &g_option.move_limit,
     "image move limitation (not implemented yet)."},
    {"doubleclick_interval", 0, OPTION_ULONG, &g_option.doubleclick_interval,
     "maximum interval time(ms) of mouse double-click."},
    {"frametype", 0, OPTION_ENUM, &g_option.frametype,
     "drawing photo-frame type (0:none - 4:max)."},
    {"framewidth", 0, OPTION_ULONG, &g_option.framewidth, "drawing photo-frame width (in pixel)."},
    {"framecolor", 0, OPTION_RGB, &g_option.framecolor, "frame color."},
    {"reproduce", 0, OPTION_BOOL, &g_option.reproduce,
     "reproduce angle/zoom of saved '.zev' file."},
    {"resetview", 0, OPTION_BOOL, &g_option.resetview, "resetview(reproduce) on nextimage."},
    {"menu", 0, OPTION_BOOL, &g_option.menu, "menu on/off."},
    {"single", 0, OPTION_BOOL, &g_option.single, "disable double-buffer, reduce VRAM use."},
};

namespace {

// Indexed by row.type in option_list(). Each entry is twelve characters wide, so the help column
// lines up.
const char* const s_type_text[] = {
    " bool       ", " enum       ", " rate(float)", " ulong      ",
    " float      ", " XXXxYYY    ", " R,G,B      ",
};

// Numbers always use '.', whatever LC_NUMERIC the program set: option
// files and command lines are written that way.
locale_t c_locale() {
  // Made once on first use and never freed. The strtod_l and strtof_l calls below read with it.
  static const locale_t loc = ::newlocale(LC_ALL_MASK, "C", locale_t(0));
  return loc;
}

// double to float as rounding to nearest does it, without the undefined
// conversion of values beyond the float range: from FLT_MAX plus half a
// unit of its last place on the result is infinite.
float narrow_float(double v) {
  // FLT_MAX is 2^128 - 2^104, so half a unit of its last place is 2^103. A value below FLT_MAX +
  // 2^103 rounds down to FLT_MAX. The tie itself rounds to even, which is infinity, hence the >=
  // test. A NaN fails the test above and is converted as it is.
  const double overflow = static_cast<double>(FLT_MAX) + std::ldexp(1.0, 103);
  if (std::fabs(v) > FLT_MAX) {
    const float top = std::fabs(v) >= overflow ? HUGE_VALF : FLT_MAX;
    return v < 0 ? -top : top;
  }
  return static_cast<float>(v);
}

// Trailing text is ignored, and text with no number gives 0.
float parse_rate(const char* s) { return narrow_float(::strtod_l(s, nullptr, c_locale())); }
float parse_float(const char* s) { return ::strtof_l(s, nullptr, c_locale()); }

// Reads "800x600" as x 800 and y 600; any single character between the two numbers is skipped. A
// negative or oversized number leaves that field as it was, and a string that ends after x keeps
// y. With base 0, "010" is octal and "0x10" is hexadecimal.
void parse_xy(const char* s, option_xy_t& v) {
  char* end = nullptr;
  const long x = std::strtol(s, &end, 0);
  if (x >= 0 && x <= INT32_MAX) v.x = static_cast<std::int32_t>(x);
  if (*end == '\0') return;
  const long y = std::strtol(end + 1, &end, 0);
  if (y >= 0 && y <= INT32_MAX) v.y = static_cast<std::int32_t>(y);
}

// Up to four numbers, each separated by one character, fill r, g, b, a in turn; channels after the
// last number keep their values. Only the low 8 bits are kept: 300 gives 44 and -1 gives 255.
void parse_rgb(const char* s, option_rgba_t& v) {
  unsigned char* channel[] = {&v.r, &v.g, &v.b, &v.a};
  for (unsigned char* c : channel) {
    char* end = nullptr;
    *c = static_cast<unsigned char>(std::strtol(s, &end, 0) & 0xff);
    if (*end == '\0') return;
    s = end + 1;
  }
}

// Bool rows never reach this switch; analyze_bool() takes them from the option token itself.
void parse_value(const option_entity_t& row, const char* s) {
  switch (row.type) {
    case OPTION_ENUM:
      *static_cast<std::int32_t*>(row.target) =
          static_cast<std::int32_t>(std::strtol(s, nullptr, 0));
      break;
    case OPTION_RATE: *static_cast<float*>(row.target) = parse_rate(s); break;
    case OPTION_ULONG: {
      const unsigned long v = std::strtoul(s, nullptr, 0);
      // Zero, or text that is no number, keeps the old value. A larger number is cut to its low 32
      // bits.
      if (v != 0) *static_cast<std::uint32_t*>(row.target) = static_cast<std::uint32_t>(v);
      break;
    }
    case OPTION_FLOAT: *static_cast<float*>(row.target) = parse_float(s); break;
    case OPTION_XY: parse_xy(s, *static_cast<option_xy_t*>(row.target)); break;
    case OPTION_RGB: parse_rgb(s, *static_cast<option_rgba_t*>(row.target)); break;
    default: break;
  }
}

// Falls back to strlen when option_init() has not yet filled the length.
std::size_t name_length(const option_entity_t& row) {
  return row.length != 0 ? row.length : std::strlen(row.name);
}

// A bool row with the text after its name; 1 when it took the argument.
int analyze_bool(const option_entity_t& row, const char* rest) {
  const char* said = nullptr;
  bool value = true;
  if (*rest == '\0') {
    said = " is set.";
  } else if (std::strcmp(rest, "+") == 0) {
    said = " is '+'.";
  } else if (std::strcmp(rest, "-") == 0) {
    said = " is '-'.";
    value = false;
  } else {
    return 0;
  }
  *static_cast<bool*>(row.target) = value;
  if (g_option.debug) std::cerr << "option " << row.name << said << std::endl;
  return 1;
}

// Any two NaNs count as equal; otherwise the bits are compared, so 0.0 and -0.0 differ.
bool same_float(float a, float b) {
  return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
}

// The default stream form (six significant digits) when that reads back
// as the same value, else as many digits as it takes.
std::string float_text(float v, bool rate) {
  std::string text;
  for (int digits = 6; digits <= 9; ++digits) {
    std::ostringstream os;
    os.imbue(std::locale::classic());
    os.precision(digits);
    os << v;
    text = os.str();
    if (same_float(rate ? parse_rate(text.c_str()) : parse_float(text.c_str()), v)) break;
  }
  return text;
}

void write_value(std::ostream& os, const option_entity_t& row) {
  const void* p = row.target;
  switch (row.type) {
    // Written with no space ("-menu+"), because analyze_bool() reads the sign from the same token
    // as the name.
    case OPTION_BOOL: os << (*static_cast<const bool*>(p) ? "+" : "-"); break;
    case OPTION_ENUM: os << ' ' << *static_cast<const std::int32_t*>(p); break;
    case OPTION_RATE:
    case OPTION_FLOAT:
      os << ' ' << float_text(*static_cast<const float*>(p), row.type == OPTION_RATE);
      break;
    case OPTION_ULONG: os << ' ' << *static_cast<const std::uint32_t*>(p); break;
    case OPTION_XY: {
      // "0x..." would read back as a hexadecimal number; "00x..." reads
      // as 0 followed by the separator.
      const option_xy_t& v = *static_cast<const option_xy_t*>(p);
      // Parsed with base 0, "00" is octal zero and stops at 'x'. For example, x 0 and y 600 become
      // "00x600".
      os << ' ' << (v.x == 0 ? "00" : std::to_string(v.x)) << 'x' << v.y;
      break;
    }
    case OPTION_RGB: {
      const option_rgba_t& v = *static_cast<const option_rgba_t*>(p);
      os << ' ' << unsigned(v.r) << ',' << unsigned(v.g) << ',' << unsigned(v.b) << ','
         << unsigned(v.a);
      break;
    }
    default: break;
  }
}

void init_once() {
  // Only the first row is checked; option_init() fills all rows at once.
  if (option_entity_table[0].length == 0) option_init();
}

std::string user_default_path(const char* program, const char* dir) {
  const char* home = std::getenv("HOME");
  // HOME wins over dir. "/home/u" with program "zev" gives "/home/u/.zev". With neither set, the
  // result is a relative ".zev".
  std::string path = home != nullptr ? home : (dir != nullptr ? dir : "");
  if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
  path += '.';
  path += program != nullptr ? program : "";
  return path;
}

}  // namespace

void option_init() {
  for (option_entity_t& row : option_entity_table) row.length = std::strlen(row.name);
}

int option_each_analyze(const char* const* args) {
  if (args == nullptr || args[0] == nullptr) return 0;
  // The list is null-terminated. A count of 2 lets a value that follows be taken.
  return option_each_analyze(args, args[1] != nullptr ? 2 : 1);
}

// Returns how many arguments were used: 2 for an option with its value, 1 for a bool, and 0 when
// the text is not an option. Names compare without regard to case, so "-VERBOSE" works. The next
// argument is taken as the value even when it begins with '-'.
int option_each_analyze(const char* const* args, std::size_t count) {
  if (args == nullptr || count == 0 || args[0] == nullptr || args[0][0] != '-') return 0;
  const char* text = args[0] + 1;
  for (const option_entity_t& row : option_entity_table) {
    const std::size_t len = name_length(row);
    if (::strncasecmp(text, row.name, len) != 0) continue;
    const char* rest = text + len;
    if (row.type == OPTION_BOOL) {
      if (const int used = analyze_bool(row, rest)) return used;
      continue;
    }
    // A value must be a separate argument: "-winsize800x600" matches no row.
    if (*rest != '\0') continue;
    if (count < 2 || args[1] == nullptr) {
      // No value follows: the option is not taken and ends the options.
      libutils::fail(args[0], ": option value missing.");
      return 0;
    }
    parse_value(row, args[1]);
    return 2;
  }
  return 0;
}

void option_enter_argument(int* argc, char*** argv) {
  init_once();
  // Cleared so that an "-h+" read earlier, from an option file, does not print help and exit.
  g_option.h = false;
  const int count = *argc;
  char** args = *argv;
  int i = 1;
  // Stops at the first argument that is not an option; all later arguments are kept as files, even
  // ones that begin with '-'.
  while (i < count) {
    const int used = option_each_analyze(args + i, static_cast<std::size_t>(count - i));
    if (used == 0) break;
    i += used;
  }
  // The files are moved up behind the program name. For example, "prog -verbose -winsize 1024x768
  // a.jpg" leaves "prog a.jpg" with argc 2.
  if (count >= 1 && i > 1) {
    int out = 1;
    for (int j = i; j < count; ++j) args[out++] = args[j];
    args[out] = nullptr;  // out < count here, so within the array
    *argc = out;
  }
  if (g_option.h) {
    // The program name is read before the help exit; the process ends with status 0 after the
    // list.
    option_list(count >= 1 && args[0] != nullptr ? args[0] : "");
    std::cout.flush();
    std::exit(0);
  }
}

void option_list(const char* program) {
  std::size_t maxlen = 0;
  for (const option_entity_t& row : option_entity_table)
    maxlen = std::max(maxlen, std::strlen(row.name));
  std::ostream& os = std::cout;
  os << "usage: " << (program != nullptr ? program : "") << " [option]"
     << " file..." << '\n'
     << '\n';
  // "option" is six characters, so maxlen - 5 spaces give maxlen + 1 columns, the width of '-'
  // plus a padded name. The longest name here is 21 characters, so the subtraction cannot wrap.
  os << "option" << std::string(maxlen - 5, ' ') << " format  comment." << '\n';
  os << std::string(maxlen + 18, '-') << '\n';
  for (const option_entity_t& row : option_entity_table) {
    os << '-' << row.name << std::string(maxlen - std::strlen(row.name), ' ')
       << s_type_text[row.type] << ' ' << row.help << '\n';
  }
  os.flush();
}

bool option_save(const char* path) {
  std::ostringstream text;
  // Each line has the form option_parse() reads: "-name" followed by its value.
  for (const option_entity_t& row : option_entity_table) {
    text << '-' << row.name;
    write_value(text, row);
    text << '\n';
  }
  // Written beside the file a link leads to, so that the link stays, and
  // renamed over it only when complete: a full disk keeps the user's old
  // options.
  const std::string target = libutils::replace_target(path);
  bool made = false;
  if (!target.empty() && libutils::replace_file(target, text.str(), &made)) return true;
  // Saved before fail() writes its message, since that write can change errno.
  const int err = errno;
  // The temporary file could not be created, so the system's text alone explains the failure.
  if (!made) return libutils::fail(path, ": ", std::strerror(err));
  return libutils::fail(path, ": option file write failed, ", std::strerror(err));
}

bool option_load(const char* path) {
  libutils::regular_ifstream ifs(path);
  // A missing or non-regular file leaves the options as they were and still counts as success.
  if (!ifs) return true;
  option_parse(std::string(std::istreambuf_iterator<char>(ifs), std::istreambuf_iterator<char>()));
  return true;
}

void option_parse(const std::string& bytes) {
  std::istringstream in(bytes);
  std::string line;
  std::list<std::string> tokens;
  std::vector<const char*> args;
  while (std::getline(in, line)) {
    // Each line is split on spaces and tabs, so a value can hold neither. A line whose first token
    // does not start with '-' is skipped.
    libutils::chop(line);
    tokens.clear();
    libutils::separate_token(tokens, line, " \t");
    if (tokens.empty()) continue;
    // Only the first option of a line (and its value) counts.
    libutils::makecharptrarray(args, tokens);
    // Tokens after the first option and its value are ignored, and so is the return value.
    option_each_analyze(args.data(), args.size());
  }
}

void option_save_user_default(const char* program, const char* dir) {
  init_once();
  const std::string path = user_default_path(program, dir);
  if (g_option.debug)
    std::cout << "prog: " << (program ? program : "") << ", dir: " << (dir ? dir : "") << std::endl;
  if (g_option.verbose) std::cout << "save user default: " << path << std::endl;
  // A failure is already reported by option_save().
  option_save(path.c_str());
}

void option_load_user_default(const char* program, const char* dir) {
  init_once();
  const std::string path = user_default_path(program, dir);
  if (g_option.verbose) std::cout << "load user default: " << path << std::endl;
  // The file is read over the current g_option, so defaults and anything already set stay for rows
  // the file lacks.
  option_load(path.c_str());
}

}  // namespace plimlib
