#include "album/engine/safefile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <list>
#include <memory>

#include "utility/futil.h"

namespace tavolin {

namespace {

// Closes fd, keeping the errno of an earlier failure.
bool close_keeping_errno(int fd, bool ok) {
  const int saved = errno;
  const bool closed = ::close(fd) == 0;
  if (ok && !closed) return false;
  if (!ok) errno = saved;
  return ok;
}

// Removes path, keeping errno.
void discard(const std::string& path) {
  const int saved = errno;
  ::unlink(path.c_str());
  errno = saved;
}

// Copies in to out; on false, reading marks whether in failed.
bool copy_descriptor(int in, int out, bool& reading) {
  const std::size_t piece = 1u << 20;
  std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[piece]);
  if (!buffer) {
    errno = ENOMEM;
    return false;
  }
  for (;;) {
    std::size_t got = 0;
    reading = true;
    if (!libutils::read_all(in, buffer.get(), piece, got)) return false;
    reading = false;
    if (got != 0 && !libutils::write_all(out, buffer.get(), got)) return false;
    if (got < piece) return true;
  }
}

}  // namespace

bool replace_with(const std::string& temp, const std::string& target) {
  struct stat st;
  if (::stat(temp.c_str(), &st) != 0) return false;
  if (st.st_size == 0) {
    ::unlink(temp.c_str());
    errno = ENODATA;
    return false;
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    discard(temp);
    return false;
  }
  return true;
}

bool write_replacing(const std::string& target, const void* bytes, std::size_t size) {
  // An empty picture is a failed one: nothing replaces the old file.
  if (size == 0) {
    errno = ENODATA;
    return false;
  }
  return libutils::replace_bytes(target, bytes, size, libutils::flush_t::cached);
}

namespace {

// Copies source, a regular file, whole into a temporary file beside
// target, with source's times; the temporary file's path with out its
// open descriptor, or "" with errno set and fault telling which side
// failed.
std::string copy_aside(const std::string& source, const std::string& target, int& out,
                       copy_fault_t& fault) {
  fault = copy_fault_t::source;
  // A directory, FIFO or device has no bytes to copy (and opening a FIFO
  // would wait for a writer).
  const int in = libutils::open_regular(source);
  if (in < 0) return "";
  struct stat st;
  if (::fstat(in, &st) != 0) {
    close_keeping_errno(in, false);
    return "";
  }
  fault = copy_fault_t::writing;
  const std::string temp = make_temp_beside(target, &out);
  if (temp.empty()) {
    close_keeping_errno(in, false);
    return "";
  }
  bool reading = false;
  bool ok = copy_descriptor(in, out, reading);
  if (reading) fault = copy_fault_t::source;
  // A file cut short by a pulled card reads as a short copy.
  struct stat copied;
  if (ok && ::fstat(out, &copied) == 0 && copied.st_size != st.st_size) {
    errno = EIO;
    ok = false;
    fault = copy_fault_t::source;
  }
  if (ok) {
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ok = ::futimens(out, times) == 0;
  }
  close_keeping_errno(in, true);
  if (ok) return temp;
  libutils::abandon_temp(out, temp);
  return "";
}

}  // namespace

bool copy_replacing(const std::string& source, const std::string& target) {
  int out = -1;
  copy_fault_t fault;
  const std::string temp = copy_aside(source, target, out, fault);
  // An empty camera file is copied as it is.
  return !temp.empty() && libutils::commit_temp(out, temp, target, libutils::flush_t::to_disk);
}

namespace {

// copy_aside(), then commit (libutils::commit_new or commit_over_empty).
template <class Commit>
bool copy_committed(const std::string& source, const std::string& target, copy_fault_t& fault,
                    Commit commit) {
  int out = -1;
  const std::string temp = copy_aside(source, target, out, fault);
  if (temp.empty()) return false;
  bool naming = false;
  if (commit(out, temp, target, libutils::flush_t::to_disk, &naming)) return true;
  fault = naming ? copy_fault_t::naming : copy_fault_t::writing;
  return false;
}

}  // namespace

bool copy_new(const std::string& source, const std::string& target, copy_fault_t& fault) {
  return copy_committed(source, target, fault, libutils::commit_new);
}

bool copy_over_empty(const std::string& source, const std::string& target, copy_fault_t& fault) {
  return copy_committed(source, target, fault, libutils::commit_over_empty);
}

bool same_bytes(const std::string& a, const std::string& b) {
  // Only regular files are compared: opening a FIFO would wait for good.
  const int fa = libutils::open_regular(a);
  if (fa < 0) return false;
  const int fb = libutils::open_regular(b);
  if (fb < 0) {
    ::close(fa);
    return false;
  }
  struct stat sa, sb;
  bool same = ::fstat(fa, &sa) == 0 && ::fstat(fb, &sb) == 0 && S_ISREG(sa.st_mode) &&
              S_ISREG(sb.st_mode) && sa.st_size == sb.st_size;
  // One file under two names (a link): nothing to read.
  const bool one_file = same && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  const std::size_t piece = 1u << 16;
  std::unique_ptr<char[]> ba(new char[piece]), bb(new char[piece]);
  while (same && !one_file) {
    const ssize_t na = ::read(fa, ba.get(), piece);
    if (na <= 0) {
      same = na == 0;
      break;
    }
    ssize_t nb = 0;
    while (nb < na) {
      const ssize_t n = ::read(fb, bb.get() + nb, static_cast<std::size_t>(na - nb));
      if (n <= 0) break;
      nb += n;
    }
    same = nb == na && std::memcmp(ba.get(), bb.get(), static_cast<std::size_t>(na)) == 0;
  }
  ::close(fa);
  ::close(fb);
  return same;
}

bool is_unfinished_copy(const std::string& path) {
  // One lstat: as libutils::is_empty_regular(), with the times.
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0 &&
         st.st_mtim.tv_sec == st.st_ctim.tv_sec && st.st_mtim.tv_nsec == st.st_ctim.tv_nsec;
}

bool is_missing_or_empty(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) != 0 || st.st_size == 0;
}

bool is_stale(const std::string& source, const std::string& target) {
  struct stat st;
  if (::stat(source.c_str(), &st) != 0) return false;
  return libutils::need_update(source, target) || is_missing_or_empty(target);
}

void remove_dead_temps_below(const path_t& location) {
  std::string dir;
  location.make(dir);
  libutils::remove_dead_temps(dir);
  std::list<std::string> subdirs;
  libutils::getdirs(subdirs, dir);
  for (const std::string& sub : subdirs) libutils::remove_dead_temps(dir + "/" + sub);
}

}  // namespace tavolin
