// The temporary file beside a target that every replacing writer of both
// programs goes through: its name is decided, and known again, here only.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "utility/futil.h"

namespace libutils {

namespace {

std::atomic<unsigned long> temp_counter{0};

// Names taken by files a crash left behind are passed over this often.
constexpr int max_temp_attempts = 100;

// What begins every temporary name: hidden, and a word that tells what
// the file is, which no camera gives a file, so that the cleanup never
// takes a user's or a camera's file (a photo copied in by hand under a
// hidden name of hex digits) for one of its own.
constexpr const char* temp_mark = ".unfinished-";
constexpr std::size_t temp_mark_size = std::char_traits<char>::length(temp_mark);

// The unique part after the mark: the process and a count, each as eight
// hex digits, so that the name has one length whatever the target's.
constexpr int unique_digits = 8;
constexpr std::size_t unique_size = 2 * unique_digits + 2;  // "-" between, NUL after
constexpr int hex_base = 16;

// Longest target extension a temporary name keeps, its dot included; a
// longer one gives ".part" (no format is chosen by such an extension).
constexpr std::size_t max_kept_extension = 16;

// A temporary file of an ended process goes only when it has not changed
// for this long: a writer in another PID namespace, or on another machine
// sharing the album, is not one this process can see, and its file changes
// while it writes.
constexpr time_t dead_temp_quiet_seconds = 10 * 60;

bool is_lower_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }
bool is_lower_alnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'); }

// A suffix make_temp_beside gives: a dot and lower-case letters and
// digits, ".part" or a kept extension.
bool is_temp_suffix(const std::string& s, std::size_t from) {
  if (s.size() - from < 2 || s.size() - from > max_kept_extension || s[from] != '.') return false;
  for (std::size_t i = from + 1; i < s.size(); ++i)
    if (!is_lower_alnum(s[i])) return false;
  return true;
}

// The extension of the last path component as a temporary name keeps it
// (lower case; format choosers such as ffmpeg ignore case); "" without
// one, for a name that is a dot and a word alone, and for one that is
// too long or holds more than letters and digits.
std::string extension_of(const std::string& path) {
  const std::string::size_type slash = path.rfind('/');
  const std::string::size_type dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  if (dot == (slash == std::string::npos ? 0 : slash + 1)) return "";
  std::string extension = path.substr(dot);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return is_temp_suffix(extension, 0) ? extension : "";
}

// The mark and the unique part of a temporary name: the mark + the
// process + "-" + the count.
constexpr std::size_t unique_begin = temp_mark_size;
constexpr std::size_t unique_end = unique_begin + 2 * unique_digits + 1;

bool is_hex_run(const std::string& s, std::size_t from, std::size_t count) {
  for (std::size_t i = from; i < from + count; ++i)
    if (!is_lower_hex(s[i])) return false;
  return true;
}

// The process that made a temporary name.
pid_t maker_of(const std::string& name) {
  return static_cast<pid_t>(
      std::strtoul(name.substr(unique_begin, unique_digits).c_str(), nullptr, hex_base));
}

bool has_ended(pid_t pid) {
  // EPERM: it runs, as another user.
  return pid > 0 && pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH;
}

// A regular file (never what a link leads to) unchanged for the quiet time.
bool is_quiet_file(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  return ::time(nullptr) - st.st_mtime >= dead_temp_quiet_seconds;
}

}  // namespace

bool is_temp_name(const std::string& name) {
  // The mark, the unique part in lower-case hex digits, then the suffix.
  if (name.size() < unique_end || name.compare(0, temp_mark_size, temp_mark) != 0) return false;
  return is_hex_run(name, unique_begin, unique_digits) &&
         name[unique_begin + unique_digits] == '-' &&
         is_hex_run(name, unique_begin + unique_digits + 1, unique_digits) &&
         is_temp_suffix(name, unique_end);
}

std::size_t remove_dead_temps(const std::string& dir) {
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return 0;
  const std::string prefix = dir.empty() ? "" : dir + "/";
  std::size_t removed = 0;
  while (const struct dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (is_temp_name(name) && has_ended(maker_of(name)) && is_quiet_file(prefix + name) &&
        ::unlink((prefix + name).c_str()) == 0)
      ++removed;
  }
  ::closedir(d);
  return removed;
}

std::string make_temp_beside(const std::string& target, int* fd_out, bool keep_extension) {
  const std::string::size_type slash = target.rfind('/');
  const std::string dir = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  std::string suffix = keep_extension ? extension_of(target) : "";
  if (suffix.empty()) suffix = temp_suffix;
  const unsigned long pid = static_cast<unsigned long>(::getpid());
  for (int attempt = 0; attempt < max_temp_attempts; ++attempt) {
    char unique[unique_size];
    std::snprintf(unique, sizeof unique, "%0*lx-%0*lx", unique_digits, pid & 0xFFFFFFFFul,
                  unique_digits, temp_counter.fetch_add(1) & 0xFFFFFFFFul);
    const std::string temp = dir + temp_mark + unique + suffix;
    // O_EXCL: a name that exists, even as a link, is never written through.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return "";
    }
    if (fd_out)
      *fd_out = fd;
    else
      ::close(fd);
    return temp;
  }
  errno = EEXIST;
  return "";
}

}  // namespace libutils
