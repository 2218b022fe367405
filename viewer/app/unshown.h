#pragma once
// The pictures of a run that could not be shown: each is read and named
// once however often the keys bring it up, until its file changes (a copy
// finished, a permission given) and it may show after all.

#include <sys/stat.h>

#include <string>
#include <unordered_map>

namespace plimlib {

class unshown_t {
 public:
  // Whether the picture at path failed before and its file is as it was
  // then: st is its stat() now, null when there is none.
  bool failed_before(const std::string& path, const struct stat* st) const;
  // The picture at path failed to show; st as for failed_before.
  void remember(const std::string& path, const struct stat* st);

 private:
  // What tells one file from its later self; all zero for no file.
  struct file_state_t {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    struct timespec modified {};
    struct timespec changed {};
  };
  static file_state_t state_of(const struct stat* st);
  static bool same(const file_state_t& a, const file_state_t& b);

  std::unordered_map<std::string, file_state_t> m_failed;
};

}  // namespace plimlib
