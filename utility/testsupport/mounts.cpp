// A small file system of a test's own, and the rerun of a test where it
// may mount one.
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "utility/testsupport/testsupport.h"

namespace testsupport {

namespace {

// What fills the room left: written in pieces of this size.
constexpr std::size_t fill_piece = 4096;

// The status a rerun reports when it could not start the test at all
// (unshare refused, or this program not found again).
constexpr int rerun_not_started = -1;

}  // namespace

bool can_mount() { return ::geteuid() == 0; }

small_tmpfs::small_tmpfs(const std::string& dir, std::size_t bytes) : m_dir(dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
  if (!can_mount())
    m_why = "mounting a tmpfs needs root";
  else if (::mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) != 0)
    m_why = std::string("no tmpfs can be mounted here: ") + std::strerror(errno);
  else
    m_mounted = true;
}

small_tmpfs::~small_tmpfs() {
  if (m_mounted) ::umount2(m_dir.c_str(), MNT_DETACH);
}

bool small_tmpfs::fill(std::size_t leave) const {
  const int fd = ::open((m_dir + "/fill").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  // Pieces while they fit, then what is left below a piece byte by byte.
  const std::string piece(fill_piece, 'x');
  while (::write(fd, piece.data(), piece.size()) > 0) {
  }
  while (::write(fd, piece.data(), 1) > 0) {
  }
  bool full = errno == ENOSPC;
  const off_t size = ::lseek(fd, 0, SEEK_END);
  if (full && leave != 0)
    full =
        size >= static_cast<off_t>(leave) && ::ftruncate(fd, size - static_cast<off_t>(leave)) == 0;
  ::close(fd);
  return full;
}

bool small_tmpfs::unfill() const { return std::remove((m_dir + "/fill").c_str()) == 0; }

bool small_tmpfs::make_read_only() const {
  return m_mounted &&
         ::mount(nullptr, m_dir.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

bool small_tmpfs::make_writable() const {
  return m_mounted && ::mount(nullptr, m_dir.c_str(), nullptr, MS_REMOUNT, nullptr) == 0;
}

int rerun_with_own_mounts(const std::string& test, std::string& output) {
  char self[4096];
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return rerun_not_started;
  self[n] = '\0';
  // Root of a user namespace of its own, with a mount namespace of its
  // own: it may mount, and the mounts go with it.
  const std::string command = "unshare --user --map-root-user --mount '" + std::string(self) +
                              "' --gtest_filter='" + test + "' 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return rerun_not_started;
  char buffer[4096];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
  const int status = ::pclose(pipe);
  // GoogleTest names the test it runs; without that line it never ran.
  if (output.find("[ RUN      ] " + test) == std::string::npos) return rerun_not_started;
  return WIFEXITED(status) ? WEXITSTATUS(status) : rerun_not_started;
}

}  // namespace testsupport
