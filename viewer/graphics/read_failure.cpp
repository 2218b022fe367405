#include "viewer/graphics/read_failure.h"

#include <unistd.h>

#include <cstring>

#include "utility/failure.h"
#include "utility/futil.h"

namespace libgr {

bool cannot_read(const char* name, const std::string& why) {
  return libutils::fail(name ? name : "", ": cannot be read, ", why, ".");
}

bool open_failed(const char* path, int err) {
  // Opened again for the reason: the mapping's errno may be that of a
  // later step than the open.
  const char* why = nullptr;
  const int fd = libutils::open_regular(path, &why);
  if (fd >= 0) {
    ::close(fd);
    why = std::strerror(err);
  }
  return libutils::fail(path ? path : "", ": file open error, ", why);
}

}  // namespace libgr
