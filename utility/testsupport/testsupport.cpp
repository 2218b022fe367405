/*
 * Gives tests their shared helpers: a scratch directory made with mkdtemp and removed recursively
 * on destruction, guards whose destructors restore an environment variable or the working
 * directory, an alarm watchdog, whole-file reads and writes, file aging, the temporary-name format
 * and a PATH probe for outside programs.
 */
#include "utility/testsupport/testsupport.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace testsupport {

// With TMPDIR unset or empty and the default prefix the pattern is "/tmp/test.XXXXXX"; mkdtemp
// fills the X's in place, and on failure m_path stays empty, so ok() is false and the destructor
// removes nothing.
scratch_dir::scratch_dir(const char* prefix) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + prefix + ".XXXXXX";
  if (::mkdtemp(pattern.data()) != nullptr) m_path = pattern;
}

scratch_dir::~scratch_dir() {
  std::error_code ignored;
  if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
}

// The old value is read before any change, so the destructor can set it back or unset a variable
// that was never set.
env_guard::env_guard(const char* name, std::optional<std::string> value) : m_name(name) {
  if (const char* old = std::getenv(name)) m_old = old;
  if (value)
    ::setenv(name, value->c_str(), 1);
  else
    ::unsetenv(name);
}

env_guard::~env_guard() {
  if (m_old)
    ::setenv(m_name.c_str(), m_old->c_str(), 1);
  else
    ::unsetenv(m_name.c_str());
}

watchdog::watchdog(unsigned seconds) {
  ::signal(SIGALRM, [](int) {
    static const char text[] = "watchdog: the test waited for good\n";
    const ssize_t written = ::write(2, text, sizeof text - 1);
    (void)written;
    ::_exit(1);
  });
  ::alarm(seconds);
}

watchdog::~watchdog() {
  ::alarm(0);
  ::signal(SIGALRM, SIG_DFL);
}

// m_old is taken in the initializer list, before the change; the throwing current_path overload
// ends construction if dir cannot be entered.
cwd_guard::cwd_guard(const std::string& dir) : m_old(std::filesystem::current_path().string()) {
  std::filesystem::current_path(dir);
}

cwd_guard::~cwd_guard() {
  std::error_code ignored;
  std::filesystem::current_path(m_old, ignored);
}

// An unreadable file leaves the stream failed, so the iterators are equal at once and the result
// is "".
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return !out.fail();
}

bool age_file(const std::string& path) {
  constexpr time_t hour = 60 * 60;
  struct timespec times[2];
  // Access and modification times are both set 3600 seconds before now, with no nanoseconds.
  times[0].tv_sec = times[1].tv_sec = ::time(nullptr) - hour;
  times[0].tv_nsec = times[1].tv_nsec = 0;
  return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

std::string temp_name_of(unsigned long pid, unsigned count, const char* suffix) {
  char name[64];
  // For pid 26, count 2 and ".part" this gives ".unfinished-0000001a-00000002.part": lowercase
  // hex, zero-padded to eight digits.
  std::snprintf(name, sizeof name, ".unfinished-%08lx-%08x%s", pid, count, suffix);
  return name;
}

namespace {

bool executable(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

bool have_program(const std::string& name) {
  if (name.empty()) return false;
  if (name.find('/') != std::string::npos) return executable(name);
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  for (std::string::size_type start = 0;;) {
    const std::string::size_type end = dirs.find(':', start);
    std::string dir = dirs.substr(start, end == std::string::npos ? end : end - start);
    // An empty entry, as between the two colons of "/usr/bin::/bin", stands for the working
    // directory.
    if (dir.empty()) dir = ".";
    if (executable(dir + "/" + name)) return true;
    if (end == std::string::npos) return false;
    start = end + 1;
  }
}

bool under_ci() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && *ci != '\0';
}

}  // namespace testsupport
