/*
 * Gathers stream output into 64 KiB pieces and writes them to a temporary file beside the target,
 * which takes the target's name only when commit() succeeds. open() makes the temporary file and
 * installs a buffer_t as the stream's buffer. commit() drains that buffer, then either removes the
 * temporary file or hands it to commit_temp. discard(), also run by open() and by the destructor,
 * removes the temporary file. The first failure's errno is kept in m_error, so it can be read
 * after later calls have changed errno.
 */
#include "utility/replacing_ofstream.h"

#include <cerrno>
#include <vector>

namespace libutils {

namespace {

// What is gathered before it goes to the file in one write.
constexpr std::size_t buffer_bytes = 64 * 1024;

}  // namespace

// A put area over a descriptor that keeps the reason of its first failed
// write: the caller reads it after later calls have changed errno.
class replacing_ofstream::buffer_t : public std::streambuf {
 public:
  explicit buffer_t(int fd) : m_fd(fd), m_bytes(buffer_bytes) {
    setp(m_bytes.data(), m_bytes.data() + m_bytes.size());
  }
  int fd() const { return m_fd; }
  int error() const { return m_error; }

 protected:
  // Runs when the put area is full. The buffered bytes go out first, then c takes the first slot
  // of the emptied area; an eof argument asks only for the drain.
  int_type overflow(int_type c) override {
    if (!drain()) return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
  }
  int sync() override { return drain() ? 0 : -1; }

 private:
  // Once a write has failed, every later drain fails at once, so bytes after a lost piece never
  // reach the file. An errno of 0 is kept as EIO, so error() stays nonzero.
  bool drain() {
    if (m_error != 0) return false;
    const std::size_t n = static_cast<std::size_t>(pptr() - pbase());
    if (n != 0 && !write_all(m_fd, pbase(), n)) {
      m_error = errno != 0 ? errno : EIO;
      return false;
    }
    setp(m_bytes.data(), m_bytes.data() + m_bytes.size());
    return true;
  }

  int m_fd;
  std::vector<char> m_bytes;
  int m_error = 0;
};

replacing_ofstream::replacing_ofstream() : std::ostream(nullptr) {}

replacing_ofstream::replacing_ofstream(const std::string& target, flush_t flush)
    : std::ostream(nullptr) {
  open(target, flush);
}

replacing_ofstream::~replacing_ofstream() { discard(); }

bool replacing_ofstream::is_open() const { return m_buffer != nullptr; }

bool replacing_ofstream::failed(int cause) {
  m_error = cause;
  setstate(std::ios::failbit);
  errno = cause;
  return false;
}

bool replacing_ofstream::open(const std::string& target, flush_t flush) {
  discard();
  clear();
  m_error = 0;
  m_target = target;
  m_flush = flush;
  int fd = -1;
  m_temp = make_replacement(target, &fd);
  if (m_temp.empty()) return failed(errno);
  m_buffer = std::make_unique<buffer_t>(fd);
  rdbuf(m_buffer.get());
  return true;
}

bool replacing_ofstream::commit() {
  if (!m_buffer) return failed(m_error != 0 ? m_error : EBADF);
  // Read before pubsync: badbit from an earlier failed insertion also abandons the file, even if
  // this last drain succeeds.
  const bool lost = bad();
  m_buffer->pubsync();
  const int fd = m_buffer->fd();
  const int written = m_buffer->error();
  // The stream is closed from here on.
  rdbuf(nullptr);
  m_buffer.reset();
  if (written != 0 || lost) {
    abandon_temp(fd, m_temp);
    return failed(written != 0 ? written : EIO);
  }
  if (!commit_temp(fd, m_temp, m_target, m_flush)) return failed(errno);
  return true;
}

void replacing_ofstream::discard() {
  if (!m_buffer) return;
  abandon_temp(m_buffer->fd(), m_temp);
  rdbuf(nullptr);
  m_buffer.reset();
}

}  // namespace libutils
