#include "album/engine/batchupdate.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <list>

#include "album/engine/best.h"
#include "album/engine/book.h"
#include "album/engine/bookindex.h"
#include "album/engine/collectionedit.h"
#include "album/engine/diskentry.h"
#include "album/engine/entryname.h"
#include "album/engine/layout.h"
#include "album/engine/makealbum.h"
#include "album/engine/util.h"
#include "utility/failure.h"
#include "utility/futil.h"

namespace tavolin {

namespace {

// What one directory of the run gets.
enum class work_t { album, best, book, collection };

struct job_t {
  path_t location;
  work_t work;
};

// The directories below the entries, found before anything is written: the
// albums in one list, the pages gathered from them in another, each
// collection after its contents.
class batch_plan_t {
 public:
  // entry: what the disk holds at location. in_collection: location's
  // folder is one the programs made, whose "_" folders are its books.
  void add(const path_t& location, const disk_entry_t& entry, bool in_collection) {
    std::string dir;
    location.make(dir);
    // Another disk mounted here (an archive) is updated as what it holds.
    switch (entry.kind) {
      case DISK_BOOK:
        // Below a folder of the user's own a "_" folder is the user's too.
        if (in_collection)
          m_pages.push_back({location, location.album == best_dir ? work_t::best : work_t::book});
        return;
      case DISK_ALBUM: m_albums.push_back({location, work_t::album}); return;
      case DISK_COLLECTION:
      case DISK_USERS_OWN: break;
      default: return;  // gone, a folder of its own, a link: not listed as a folder
    }
    // A "_" folder the programs did not make (the user's "_site") is
    // passed over as a book would be.
    if (location.album[0] == generated_dir_mark) return;
    // A folder the programs did not make as a collection (a web site
    // beside the albums) keeps its own pages; albums below it are
    // updated all the same.
    const bool collection = entry.kind == DISK_COLLECTION;
    std::list<std::string> names;
    if (!libutils::getdirs(names, dir)) m_refused.push_back({dir, nullptr, errno});
    for (const std::string& name : names)
      if (!is_passed_over(name))
        add(path_t("", dir, name), judge_listed_entry(dir, name), collection);
    if (collection) m_pages.push_back({location, work_t::collection});
  }
  // The page of the collection that holds the entries, last: it lists
  // their counts and links as the run left them.
  void add_holder(const std::string& collection) {
    if (!m_albums.empty() || !m_pages.empty())
      m_pages.push_back({path_t("", collection, ""), work_t::collection});
  }
  const std::vector<job_t>& albums() const { return m_albums; }
  const std::vector<job_t>& pages() const { return m_pages; }
  // The folders that could not be listed or were not entered, with why:
  // what they hold was not updated.
  bool tell_refused(std::ostream& log) const {
    for (const refused_t& folder : m_refused) {
      if (folder.why)
        libutils::fail_to(log, folder.dir, ": ", folder.why);
      else
        libutils::fail_to(log, folder.dir, ": getdirs() fail, ", std::strerror(folder.err));
    }
    return m_refused.empty();
  }

 private:
  struct refused_t {
    std::string dir;
    const char* why;  // nullptr: not listed, for err
    int err = 0;
  };
  std::vector<job_t> m_albums;
  std::vector<job_t> m_pages;
  std::vector<refused_t> m_refused;
};

bool step_failed(std::ostream& log, const std::string& dir, const char* step) {
  return libutils::fail_to(log, dir, ": ", step, "() fail.");
}

bool update_album(const path_t& location, const std::string& dir,
                  const progress_signals_t& progress, std::ostream& log) {
  const std::string original = below(dir, original_dir);
  std::list<std::string> names;
  if (!getregularfiles(names, original)) {
    const int err = errno;
    return libutils::fail_to(log, original, ": getfiles() fail, ", std::strerror(err));
  }
  std::vector<files_t> files;
  files.reserve(names.size());
  for (const std::string& name : names) files.emplace_back(name, 0);
  return updatealbum(location, files, *progress[0], *progress[1], *progress[2], *progress[3],
                     log) ||
         step_failed(log, dir, "updatealbum");
}

bool run(const job_t& job, const progress_signals_t& progress, std::ostream& log) {
  std::string dir;
  job.location.make(dir);
  switch (job.work) {
    case work_t::album: return update_album(job.location, dir, progress, log);
    case work_t::best:
      return makebesthtml(job.location, *progress[4], *progress[5], log) ||
             step_failed(log, dir, "makebesthtml");
    case work_t::book:
      return makebestbookhtml(job.location, book_kind(job.location.album), *progress[4],
                              *progress[5], log) ||
             step_failed(log, dir, "makebestbookhtml");
    case work_t::collection:
      return makehtmlbook(job.location, log) || step_failed(log, dir, "makehtmlbook");
  }
  return false;
}

}  // namespace

bool update_entries(std::vector<std::string>& out, const std::string& collection,
                    std::ostream& log) {
  out.clear();
  std::list<std::string> names;
  if (!libutils::getdirs(names, collection)) {
    const int err = errno;
    return libutils::fail_to(log, collection, ": getdirs() fail, ", std::strerror(err));
  }
  for (const std::string& name : names)
    if (!is_passed_over(name)) out.push_back(name);
  return true;
}

bool batchupdate(const std::string& collection, const std::vector<std::string>& names,
                 const progress_signals_t& progress, std::ostream& log,
                 const std::function<void(const std::string&)>& before) {
  // An album's folders are no entries: none gets a collection's page, nor
  // the album's own index page written over; a book is no collection.
  if (const char* why = not_an_update_root(collection))
    return libutils::fail_to(log, collection, ": ", why);
  // What a save killed at the collection itself left behind; those below
  // go with the pages written there.
  libutils::remove_dead_temps(collection);
  libutils::remove_dead_temps(below(collection, txt_dir));
  bool all_done = true;
  batch_plan_t plan;
  for (const std::string& name : names) {
    // An entry is a folder of the collection named by itself: a path, a
    // hidden folder or a link could have pages written outside it.
    disk_entry_t entry;
    if (const char* why = not_an_entry(collection, name, &entry)) {
      all_done = libutils::fail_to(log, below(collection, name), ": ", why);
      continue;
    }
    // The collection named is taken as one even before it has its texts
    // (a new album root).
    plan.add(path_t("", collection, name), entry, true);
  }
  if (!plan.tell_refused(log)) all_done = false;
  plan.add_holder(collection);
  for (const std::vector<job_t>* jobs : {&plan.albums(), &plan.pages()}) {
    for (const job_t& job : *jobs) {
      if (before) {
        std::string dir;
        job.location.make(dir);
        before(dir);
      }
      if (!run(job, progress, log)) all_done = false;
    }
  }
  return all_done;
}

}  // namespace tavolin
