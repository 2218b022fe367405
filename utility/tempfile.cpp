// The temporary file beside a target that every replacing writer of both
// programs goes through: its name is decided, and known again, here only.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "utility/futil.h"

namespace libutils {

namespace {

std::atomic<unsigned long> temp_counter{0};

// Names taken by files a crash left behind are passed over this often.
constexpr int max_temp_attempts = 100;

// The unique part: the process and a count, each as eight hex digits, so
// that the name has one length whatever the target's.
constexpr int unique_digits = 8;
constexpr std::size_t unique_size = 2 * unique_digits + 2;  // "-" between, NUL after
constexpr int hex_base = 16;

// Longest target extension a temporary name keeps; a longer one gives
// ".part" (no format is chosen by such an extension).
constexpr std::size_t max_kept_extension = 16;

// The extension of the last path component, with its dot; "" without one
// and for a name that is a dot and a word alone.
std::string extension_of(const std::string& path) {
  const std::string::size_type slash = path.rfind('/');
  const std::string::size_type dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  if (dot == (slash == std::string::npos ? 0 : slash + 1)) return "";
  return path.substr(dot);
}

// The leading dot and the unique part of a temporary name: "." + the
// process + "-" + the count.
constexpr std::size_t unique_end = 1 + 2 * unique_digits + 1;

bool is_hex_run(const std::string& s, std::size_t from, std::size_t count) {
  for (std::size_t i = from; i < from + count; ++i)
    if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
  return true;
}

// The process that made a temporary name.
pid_t maker_of(const std::string& name) {
  return static_cast<pid_t>(std::strtoul(name.substr(1, unique_digits).c_str(), nullptr, hex_base));
}

bool has_ended(pid_t pid) {
  // EPERM: it runs, as another user.
  return pid > 0 && pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH;
}

}  // namespace

bool is_temp_name(const std::string& name) {
  // A dot, the unique part, then a dotted suffix of at most
  // max_kept_extension bytes (".part" or the target's extension).
  if (name.size() < unique_end + 2 || name.size() > unique_end + max_kept_extension) return false;
  return name[0] == '.' && is_hex_run(name, 1, unique_digits) && name[1 + unique_digits] == '-' &&
         is_hex_run(name, 2 + unique_digits, unique_digits) && name[unique_end] == '.';
}

std::size_t remove_dead_temps(const std::string& dir) {
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return 0;
  const std::string prefix = dir.empty() ? "" : dir + "/";
  std::size_t removed = 0;
  while (const struct dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (is_temp_name(name) && has_ended(maker_of(name)) && ::unlink((prefix + name).c_str()) == 0)
      ++removed;
  }
  ::closedir(d);
  return removed;
}

std::string make_temp_beside(const std::string& target, int* fd_out, bool keep_extension) {
  const std::string::size_type slash = target.rfind('/');
  const std::string dir = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  std::string suffix = keep_extension ? extension_of(target) : "";
  if (suffix.empty() || suffix.size() > max_kept_extension) suffix = temp_suffix;
  const unsigned long pid = static_cast<unsigned long>(::getpid());
  for (int attempt = 0; attempt < max_temp_attempts; ++attempt) {
    char unique[unique_size];
    std::snprintf(unique, sizeof unique, "%0*lx-%0*lx", unique_digits, pid & 0xFFFFFFFFul,
                  unique_digits, temp_counter.fetch_add(1) & 0xFFFFFFFFul);
    const std::string temp = dir + "." + unique + suffix;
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
