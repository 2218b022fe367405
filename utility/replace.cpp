// Replacing a file whole: every writer of both programs ends its temporary
// file here, so that a file is at every moment its old self or its whole
// new self.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "utility/futil.h"

namespace libutils {

namespace {

// Hops through symbolic links before a name counts as a loop, as the
// system's own limit.
constexpr int max_link_hops = 40;

// Whether the file system has no way to rename without replacing, or no
// hard links: errno of renameat2() with RENAME_NOREPLACE or of link().
bool not_supported(int err) {
  return err == EINVAL || err == ENOSYS || err == EOPNOTSUPP || err == EPERM;
}

// Gives temp the name target unless a file holds that name already, in any
// spelling the file system takes for it (where names differ only in case,
// one is found by the other); EEXIST then, and nothing is replaced. Where
// the file system cannot rename so (FUSE drivers), a hard link does; where
// it has no hard links either (FAT, exFAT), the name is first taken
// exclusively by an empty file, which the rename then replaces.
bool place_new(const std::string& temp, const std::string& target) {
  if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
    return true;
  if (!not_supported(errno)) return false;
  if (::link(temp.c_str(), target.c_str()) == 0) {
    ::unlink(temp.c_str());
    return true;
  }
  if (!not_supported(errno)) return false;
  const int held = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (held < 0) return false;
  ::close(held);
  if (::rename(temp.c_str(), target.c_str()) == 0) return true;
  const int cause = errno;
  ::unlink(target.c_str());
  errno = cause;
  return false;
}

}  // namespace

std::string make_replacement(const std::string& target, int* fd) {
  struct stat st;
  if (::lstat(target.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    errno = EISDIR;
    return "";
  }
  return make_temp_beside(target, fd);
}

void abandon_temp(int fd, const std::string& temp) {
  const int saved = errno;
  ::close(fd);
  ::unlink(temp.c_str());
  errno = saved;
}

bool commit_temp(int fd, const std::string& temp, const std::string& target, flush_t flush) {
  // The first failure's reason; a full disk may show only at the flush or
  // the close.
  int cause = 0;
  struct stat old, made;
  if (::lstat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode) && ::fstat(fd, &made) == 0 &&
      (old.st_mode & 07777) != (made.st_mode & 07777) && ::fchmod(fd, old.st_mode & 07777) != 0)
    cause = errno;
  if (cause == 0 && flush == flush_t::to_disk && ::fsync(fd) != 0) cause = errno;
  if (::close(fd) != 0 && cause == 0) cause = errno;
  if (cause == 0 && ::rename(temp.c_str(), target.c_str()) != 0) cause = errno;
  if (cause == 0) return true;
  ::unlink(temp.c_str());
  errno = cause;
  return false;
}

namespace {

// Flushes fd to the disk when asked and closes it, then gives temp its
// name by place (false with errno set); on false the temporary file is
// removed. *naming (when given) tells whether the bytes were whole.
template <class Place>
bool commit_by(int fd, const std::string& temp, flush_t flush, bool* naming, Place place) {
  if (naming) *naming = false;
  int cause = 0;
  if (flush == flush_t::to_disk && ::fsync(fd) != 0) cause = errno;
  if (::close(fd) != 0 && cause == 0) cause = errno;
  if (cause == 0) {
    if (naming) *naming = true;
    if (place()) return true;
    cause = errno;
  }
  ::unlink(temp.c_str());
  errno = cause;
  return false;
}

}  // namespace

bool commit_new(int fd, const std::string& temp, const std::string& target, flush_t flush,
                bool* naming) {
  return commit_by(fd, temp, flush, naming, [&] { return place_new(temp, target); });
}

bool is_empty_regular(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0;
}

bool commit_over_empty(int fd, const std::string& temp, const std::string& target, flush_t flush,
                       bool* naming) {
  return commit_by(fd, temp, flush, naming, [&] {
    // Asked again at the last moment: a file that got bytes meanwhile
    // stays.
    if (is_empty_regular(target)) return ::rename(temp.c_str(), target.c_str()) == 0;
    errno = EEXIST;
    return false;
  });
}

bool replace_bytes(const std::string& target, const void* bytes, std::size_t size, flush_t flush,
                   bool* made) {
  if (made) *made = false;
  int fd = -1;
  const std::string temp = make_replacement(target, &fd);
  if (temp.empty()) return false;
  if (made) *made = true;
  if (!write_all(fd, bytes, size)) {
    abandon_temp(fd, temp);
    return false;
  }
  return commit_temp(fd, temp, target, flush);
}

bool replace_file(const std::string& target, const std::string& bytes, bool* made) {
  return replace_bytes(target, bytes.data(), bytes.size(), flush_t::to_disk, made);
}

std::string replace_target(const std::string& path) {
  std::string at = path;
  for (int hop = 0; hop < max_link_hops; ++hop) {
    struct stat st;
    if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
    char text[path_buffer_size];
    const ssize_t n = ::readlink(at.c_str(), text, sizeof text);
    if (n < 0) return "";
    if (static_cast<std::size_t>(n) >= sizeof text) {
      errno = ENAMETOOLONG;
      return "";
    }
    // A relative link is read from the directory it stands in.
    const std::string::size_type slash = at.rfind('/');
    const std::string link(text, static_cast<std::size_t>(n));
    at = link[0] == '/' || slash == std::string::npos ? link : at.substr(0, slash + 1) + link;
  }
  errno = ELOOP;
  return "";
}

}  // namespace libutils
