#pragma once
// An output stream that replaces a file whole: what is written goes to a
// temporary file beside the target (make_replacement) and takes the
// target's name only at commit(). Until then whatever stood at the target
// stays as it was; a stream given up, or destroyed without commit(),
// leaves no temporary file behind.

#include <memory>
#include <ostream>
#include <streambuf>
#include <string>

#include "utility/futil.h"

namespace libutils {

class replacing_ofstream : public std::ostream {
 public:
  replacing_ofstream();
  explicit replacing_ofstream(const std::string& target, flush_t flush = flush_t::cached);
  ~replacing_ofstream() override;
  replacing_ofstream(const replacing_ofstream&) = delete;
  replacing_ofstream& operator=(const replacing_ofstream&) = delete;

  // Gives up what is open, then makes the temporary file for target;
  // false (failbit set, errno and error() told) when it cannot be made.
  bool open(const std::string& target, flush_t flush = flush_t::cached);
  bool is_open() const;
  // Writes out what is buffered and puts the file in place
  // (commit_temp); false (failbit set, errno and error() told) when any
  // write failed or the file could not take the name, the old file then
  // left as it was. The stream is closed afterwards either way.
  bool commit();
  // Removes the temporary file; the target stays as it was.
  void discard();
  // The reason of the first failure: errno's value, 0 without one.
  int error() const { return m_error; }

 private:
  class buffer_t;
  bool failed(int cause);

  std::unique_ptr<buffer_t> m_buffer;
  std::string m_target;
  std::string m_temp;
  flush_t m_flush = flush_t::cached;
  int m_error = 0;
};

}  // namespace libutils
