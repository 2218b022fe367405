/*
 * Builds album paths from root, middle and album parts, maps each list kind to its list file and
 * book directory through a table, and reads and writes the photo lists. best_t::load records the
 * album location and the list's file path, parse fills the sorted name set, and save rewrites the
 * file only when the list is dirty, keeping the names whose photo is still in the original
 * directory. album_t owns eight lists whose path pointers must point at its own path member, so
 * every copy and move ends with repoint. album_t::load reads all eight lists and merges the six
 * book lists into good, while album_t::save writes only those six book lists.
 */
#include "album/engine/album.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <iostream>
#include <iterator>
#include <list>

#include "album/engine/util.h"
#include "utility/futil.h"
#include "utility/regular_ifstream.h"
#include "utility/replacing_ofstream.h"
#include "utility/strutil.h"

namespace tavolin {

// An empty part leaves out unchanged, so no doubled or trailing slash appears: out "a" with part
// "" stays "a", out "" with part "b" gives "b", and out "a" with part "b" gives "a/b".
void joinpath(std::string& out, const std::string& part) {
  if (part.empty()) return;
  if (!out.empty()) out += '/';
  out += part;
}

// Empty components are skipped, so root "/r", middle "" and album "x" give "/r/x".
void path_t::make(std::string& out) const {
  out = root;
  joinpath(out, middle);
  joinpath(out, album);
}

void path_t::make(std::string& out, const std::string& sub) const {
  make(out);
  joinpath(out, sub);
}

void path_t::make(std::string& out, const std::string& sub, const std::string& file) const {
  make(out, sub);
  joinpath(out, file);
}

void path_t::submake(std::string& out) const {
  out = middle;
  joinpath(out, album);
}

namespace {

// Indexed by e_bestname_t.
const book_list_t (&bestnames)[bestname_count] = book_lists;

}  // namespace

// A kind cast from an out-of-range integer yields an empty string instead of reading past the
// table.
const char* bestname_listfile(e_bestname_t kind) {
  const unsigned i = static_cast<unsigned>(kind);
  return i < bestname_count ? bestnames[i].listfile : "";
}

const char* bestname_bookdir(e_bestname_t kind) {
  const unsigned i = static_cast<unsigned>(kind);
  return i < bestname_count ? bestnames[i].bookdir : "";
}

// The match is an exact string comparison, so case and a trailing slash matter; kind is left
// untouched on false.
bool bestname_from_bookdir(const std::string& dir, e_bestname_t& kind) {
  for (unsigned i = 0; i < bestname_count; ++i) {
    if (dir == bestnames[i].bookdir) {
      kind = static_cast<e_bestname_t>(i);
      return true;
    }
  }
  return false;
}

// The set is cleared and path and file are set before the open is tried, so a failed load leaves
// an empty, clean list that still knows its file, and a later save can create that file.
bool best_t::load(const path_t& location, const std::string& listname) {
  names.clear();
  path = &location;
  location.make(file, txt_dir, listname);
  dirty = false;
  libutils::regular_ifstream ifs(file);
  if (!ifs) return false;
  parse(std::string((std::istreambuf_iterator<char>(ifs)), std::istreambuf_iterator<char>()));
  return true;
}

void best_t::parse(const std::string& bytes) {
  names.clear();
  // Any line end is accepted: LF, CR LF, or a lone CR.
  std::list<std::string> lines;
  libutils::separate_token(lines, bytes, "\r\n");
  for (std::string& line : lines) {
    libutils::chop2(line);
    // Names that are empty after chop2 are dropped, and duplicates collapse into one set entry, so
    // a file written back by save holds each name once, in sorted order.
    if (!line.empty()) names.insert(line);
  }
}

bool best_t::save() { return save(std::cerr); }

bool best_t::save(std::ostream& log) {
  // A clean list returns false without touching the disk, so false also means nothing was written;
  // album_t::save counts only true results.
  if (!dirty) return false;
  if (path == nullptr) {
    return libutils::fail_to(log, "best_t::save(): list was never loaded.");
  }
  // The user's choice reaches the disk before it replaces the old list.
  libutils::replacing_ofstream ofs;
  if (!ofs.open(file, libutils::flush_t::to_disk)) {
    // errno is saved before any other call can overwrite it.
    const int err = errno;
    return libutils::fail_to(log, file, ": ", std::strerror(err));
  }
  std::string photo;
  for (const std::string& name : names) {
    path->make(photo, original_dir, name);
    // A name whose original is gone is left out of the file but stays in the in-memory set.
    if (stat_succeeds(photo)) ofs << name << "\r\n";
  }
  // On a commit failure the function returns before dirty is cleared, so books_unsaved reports the
  // list and the next save tries again.
  if (!ofs.commit()) {
    return libutils::fail_to(log, file, ": file write error, ", std::strerror(ofs.error()));
  }
  dirty = false;
  return true;
}

album_t::album_t(const album_t& other)
    : path(other.path),
      m_best(other.m_best),
      m_apply(other.m_apply),
      m_submit(other.m_submit),
      m_sale(other.m_sale),
      m_print(other.m_print),
      m_upload(other.m_upload),
      m_good(other.m_good),
      m_fail(other.m_fail),
      changed(other.changed) {
  // Copied lists still point at other.path, so repoint moves them to this album's own path.
  repoint();
}

album_t::album_t(album_t&& other) noexcept
    : path(std::move(other.path)),
      m_best(std::move(other.m_best)),
      m_apply(std::move(other.m_apply)),
      m_submit(std::move(other.m_submit)),
      m_sale(std::move(other.m_sale)),
      m_print(std::move(other.m_print)),
      m_upload(std::move(other.m_upload)),
      m_good(std::move(other.m_good)),
      m_fail(std::move(other.m_fail)),
      changed(other.changed) {
  repoint();
}

album_t& album_t::operator=(const album_t& other) {
  if (this != &other) {
    // The full copy is built first, so a throwing copy leaves *this unchanged; the move assignment
    // then also repoints.
    album_t copy(other);
    *this = std::move(copy);
  }
  return *this;
}

album_t& album_t::operator=(album_t&& other) noexcept {
  if (this != &other) {
    path = std::move(other.path);
    for (unsigned i = 0; i < bestname_count; ++i) {
      const e_bestname_t kind = static_cast<e_bestname_t>(i);
      // The loop over kinds 0 to 7 reaches all eight lists; each moved list keeps other's path
      // pointer until repoint below.
      list(kind) = std::move(other.list(kind));
    }
    changed = other.changed;
    repoint();
  }
  return *this;
}

// A list that was loaded refers to this album's location, not to the one
// it was copied from.
void album_t::repoint() {
  for (unsigned i = 0; i < bestname_count; ++i) {
    best_t& l = list(static_cast<e_bestname_t>(i));
    if (l.path != nullptr) l.path = &path;
  }
}

best_t& album_t::list(e_bestname_t kind) {
  // *this is non-const here, so the cast only ever returns one of this album's own members.
  return const_cast<best_t&>(static_cast<const album_t&>(*this).list(kind));
}

const best_t& album_t::list(e_bestname_t kind) const {
  switch (kind) {
    case E_BESTNAME_FAIL: return m_fail;
    case E_BESTNAME_GOOD: return m_good;
    case E_BESTNAME_BEST: return m_best;
    case E_BESTNAME_APPLY: return m_apply;
    case E_BESTNAME_SUBMIT: return m_submit;
    case E_BESTNAME_SALE: return m_sale;
    case E_BESTNAME_PRINT: return m_print;
    case E_BESTNAME_UPLOAD: return m_upload;
  }
  // Reached only for a value outside the enum, which falls back to the fail list.
  return m_fail;
}

bool album_t::load(const path_t& location) {
  // Lists get the address of the member path, not of location, so they stay valid after the
  // caller's location goes away.
  if (&location != &path) path = location;
  bool ok = true;
  // The files are read in the order of the members; all eight always.
  best_t* lists[] = {&m_best, &m_apply, &m_submit, &m_sale, &m_print, &m_upload, &m_good, &m_fail};
  const e_bestname_t kinds[] = {E_BESTNAME_BEST, E_BESTNAME_APPLY, E_BESTNAME_SUBMIT,
                                E_BESTNAME_SALE, E_BESTNAME_PRINT, E_BESTNAME_UPLOAD,
                                E_BESTNAME_GOOD, E_BESTNAME_FAIL};
  for (unsigned i = 0; i < bestname_count; ++i) {
    // A failed load does not stop the loop, so every list still gets its location and file name.
    if (!lists[i]->load(path, bestname_listfile(kinds[i]))) ok = false;
  }
  // A photo chosen for any book counts as good.
  for (unsigned i = 0; i < 6; ++i) {
    m_good.names.insert(lists[i]->names.begin(), lists[i]->names.end());
  }
  changed = false;
  return ok;
}

bool album_t::save() { return save(std::cerr); }

bool album_t::save(std::ostream& log) {
  bool wrote = false;
  // good and fail are left out here.
  best_t* lists[] = {&m_best, &m_apply, &m_submit, &m_sale, &m_print, &m_upload};
  for (best_t* l : lists) {
    // Every list is saved even after an earlier one fails.
    if (l->save(log)) wrote = true;
  }
  if (changed) {
    changed = false;
    wrote = true;
  }
  return wrote;
}

bool album_t::books_unsaved() const {
  for (const best_t* l : {&m_best, &m_apply, &m_submit, &m_sale, &m_print, &m_upload})
    if (l->dirty) return true;
  return false;
}

// The album's own good and fail lists are read again by album.load. The load results are ignored,
// so only the listing of the original directory decides the return value.
bool load_album_files(const path_t& location, best_t& good, best_t& fail, album_t& album,
                      std::list<std::string>& names) {
  good.load(location, bestname_listfile(E_BESTNAME_GOOD));
  fail.load(location, bestname_listfile(E_BESTNAME_FAIL));
  album.load(location);
  std::string original;
  location.make(original, original_dir);
  if (getregularfiles(names, original)) return true;
  // Clears whatever a failed listing may have left in names.
  names.clear();
  return false;
}

bool album_t::isfind(const std::string& name) const {
  return best(name) || apply(name) || submit(name) || sale(name) || print(name) || upload(name);
}

}  // namespace tavolin
