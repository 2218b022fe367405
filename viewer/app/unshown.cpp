/*
 * Keeps, per path, the file state of each picture that failed to show, and reports a repeat only
 * while device, inode, size and both times all still match.
 */
#include "viewer/app/unshown.h"

namespace plimlib {

unshown_t::file_state_t unshown_t::state_of(const struct stat* st) {
  file_state_t s;
  // A null stat yields the all-zero state, so a file that is still missing matches its remembered
  // absence.
  if (st == nullptr) return s;
  s.device = st->st_dev;
  s.inode = st->st_ino;
  s.size = st->st_size;
  s.modified = st->st_mtim;
  // A change of mode or owner alone moves only this time.
  s.changed = st->st_ctim;
  return s;
}

bool unshown_t::same(const file_state_t& a, const file_state_t& b) {
  return a.device == b.device && a.inode == b.inode && a.size == b.size &&
         a.modified.tv_sec == b.modified.tv_sec && a.modified.tv_nsec == b.modified.tv_nsec &&
         a.changed.tv_sec == b.changed.tv_sec && a.changed.tv_nsec == b.changed.tv_nsec;
}

bool unshown_t::failed_before(const std::string& path, const struct stat* st) const {
  const auto found = m_failed.find(path);
  return found != m_failed.end() && same(found->second, state_of(st));
}

void unshown_t::remember(const std::string& path, const struct stat* st) {
  m_failed[path] = state_of(st);
}

}  // namespace plimlib
