// The import copy of camera files into an album. Camera files often exist
// nowhere else: a name that already stands in the album is never replaced
// by different bytes, and a copy that fails leaves neither a fragment nor
// a loss behind.
#include <strings.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <set>

#include "album/engine/collectionedit.h"
#include "album/engine/layout.h"
#include "album/engine/nameclash.h"
#include "album/engine/safefile.h"
#include "album/engine/shrink.h"
#include "album/engine/util.h"
#include "utility/failure.h"
#include "utility/futil.h"
#include "utility/option.h"

namespace tavolin {

namespace {

bool entry_exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// Where name is copied to: "original" for a camera file, else "txt".
std::string target_of(const path_t& path, const std::string& name) {
  return file_in(path, is_media_name(name) ? original_dir : txt_dir, name);
}

void emit_progress(sigc::signal<void, double>& progress, std::size_t k, std::size_t n) {
  progress.emit(static_cast<double>(k + 1) / static_cast<double>(n));
}

const char* const temp_like_name =
    "not imported: its name is one the programs give their unfinished files, which they remove; "
    "renamed, it can be imported.";

enum class import_step_t {
  copy,
  skip,
  refused,
  text_name,
  not_regular,
  left_out,
  differs,
  unfinished
};

const char* const differs_text =
    "not imported: a different file of this name is in the album, not replaced.";

// What becomes of a file to be copied as the album stands now: nothing
// holds its name (copy), or a file does, in any spelling the disk takes
// for it (a disk that folds case finds IMG_0100.JPG by img_0100.jpg):
// the same bytes (skip), the empty file a killed import left
// (unfinished), or others, which are never replaced.
import_step_t step_as_it_stands(const std::string& source, const std::string& target) {
  // Importing from the album's own "original": the file is there already.
  if (same_inode(source, target)) return import_step_t::skip;
  if (!entry_exists(target)) return import_step_t::copy;
  // The same file imported again.
  if (same_bytes(source, target)) return import_step_t::skip;
  return libutils::is_empty_regular(target) ? import_step_t::unfinished : import_step_t::differs;
}

struct planned_t {
  import_step_t step;
  std::string holder;  // left_out: the file that holds its pages and levels; refused: why
};

// What the import does with each file, decided before anything is
// copied; whether its name is free only just before its copy, when the
// files before it stand in the album (on a disk that folds case, one of
// them may hold its name). A file whose name stands in the album with
// other bytes (two phones that both number from IMG_0001), or whose pages
// or levels would be those of a file in the album or of one before it in
// files, is left out.
std::vector<planned_t> plan_import(const std::string& from, const std::vector<files_t>& files,
                                   const path_t& path) {
  page_names_t held;
  left_out_files(path, &held);
  std::vector<planned_t> steps;
  std::set<std::string> planned;
  for (const files_t& file : files) {
    const std::string& name = file.name;
    // A path from a list would be read and written outside the folders.
    if (const char* why = not_a_file_name(name)) {
      steps.push_back({import_step_t::refused, why});
      continue;
    }
    // The cleanup of dead writers' temporary files would take it out of
    // the album, as what a killed run left.
    if (libutils::is_temp_name(name)) {
      steps.push_back({import_step_t::refused, temp_like_name});
      continue;
    }
    // A name listed twice is one file: it is copied once.
    if (!planned.insert(name).second) {
      steps.push_back({import_step_t::skip, ""});
      continue;
    }
    const std::string source = from + "/" + name;
    if (is_reserved_import_name(name)) {
      steps.push_back({import_step_t::text_name, ""});
      continue;
    }
    // A FIFO or device under a camera file's name has no bytes to import.
    if (is_not_regular(source)) {
      steps.push_back({import_step_t::not_regular, ""});
      continue;
    }
    std::string holder = held.claim(name);
    if (!holder.empty()) {
      steps.push_back({import_step_t::left_out, std::move(holder)});
      continue;
    }
    steps.push_back({import_step_t::copy, ""});
  }
  return steps;
}

// Puts name in as a new file when nothing holds its name yet, or only an
// unfinished copy does; a file that costs only itself goes to failed.
// A copy that cannot be written (a full disk) stops the import: stopped
// gets why, and each later file the album does not hold goes to failed.
void put_in(const std::string& source, const std::string& target, const std::string& name,
            std::ostream& log, failed_files_t& failed, std::string& stopped) {
  import_step_t now = step_as_it_stands(source, target);
  copy_fault_t fault = copy_fault_t::writing;
  int err = 0;
  if (stopped.empty() && (now == import_step_t::copy || now == import_step_t::unfinished)) {
    if (now == import_step_t::copy ? copy_new(source, target, fault)
                                   : copy_over_empty(source, target, fault))
      return;
    err = errno;
    // A file that took the name meanwhile is never replaced either.
    if (fault == copy_fault_t::naming && err == EEXIST) now = step_as_it_stands(source, target);
  }
  if (now == import_step_t::skip) return;
  libutils::error();
  if (now == import_step_t::differs || !stopped.empty()) {
    failed.add(name, now == import_step_t::differs
                         ? differs_text
                         : "not copied: the import stopped before it: " + stopped);
    return;
  }
  const std::string why =
      fault == copy_fault_t::source ? why_unreadable(source, err) : std::strerror(err);
  // The bytes were written and the disk refused the name alone (":" on
  // exFAT): the other files are imported all the same.
  failed.add(name, fault == copy_fault_t::naming
                       ? "not copied: the album's disk does not take its name: " + as_sentence(why)
                       : "not copied: " + as_sentence(why));
  // A camera file that cannot be read, or a name the disk cannot hold,
  // costs only itself; a copy that cannot be written (a full disk) ends
  // the import.
  if (fault == copy_fault_t::writing) {
    stopped = as_sentence(why);
    libutils::fail_to(log, target, ": file copy fail, ", why);
    return;
  }
  if (fault == copy_fault_t::source) libutils::fail(source, ": ", why);
  libutils::fail(target, ": file copy fail, ", why);
}

}  // namespace

bool is_reserved_import_name(const std::string& name) {
  if (is_media_name(name)) return false;
  for (const char* own : {head_file, last_file, count_file, list_file, secret_file}) {
    if (strcasecmp(name.c_str(), own) == 0) return true;
  }
  for (const book_list_t& list : book_lists) {
    if (strcasecmp(name.c_str(), list.listfile) == 0) return true;
  }
  return false;
}

std::vector<files_t> importable_files(const std::vector<files_t>& files) {
  std::vector<files_t> out;
  out.reserve(files.size());
  for (const files_t& f : files) {
    if (!is_reserved_import_name(f.name)) out.push_back(f);
  }
  return out;
}

bool copyfiles(const std::string& from, const std::vector<files_t>& files, const path_t& path,
               sigc::signal<void, double>& progress) {
  return copyfiles(from, files, path, progress, std::cerr);
}

bool copyfiles(const std::string& from, const std::vector<files_t>& files, const path_t& path,
               sigc::signal<void, double>& progress, std::ostream& log) {
  failed_files_t failed;
  const bool copied = copyfiles(from, files, path, progress, log, failed);
  failed.write(log);
  return copied && failed.empty();
}

bool copyfiles(const std::string& from, const std::vector<files_t>& files, const path_t& path,
               sigc::signal<void, double>& progress, std::ostream& log, failed_files_t& failed) {
  std::string original;
  path.make(original, original_dir);
  mkdir(original.c_str(), 0755);
  const std::vector<planned_t> steps = plan_import(from, files, path);
  std::string stopped;  // why the copies stopped, "" while they go on
  const std::size_t n = files.size();
  for (std::size_t k = 0; k < n; ++k) {
    const std::string& name = files[k].name;
    if (plimlib::g_option.debug) std::cout << name << std::endl;
    const std::string source = from + "/" + name;
    const import_step_t step = steps[k].step;
    if (step == import_step_t::refused) {
      libutils::error();
      failed.add(name, steps[k].holder);
    } else if (step == import_step_t::text_name) {
      libutils::error();
      failed.add(name, "name of an album text file, not copied.");
    } else if (step == import_step_t::not_regular) {
      libutils::error();
      failed.add(name, std::string(why_unreadable(source, 0)) + ", not copied.");
    } else if (step == import_step_t::left_out) {
      libutils::error();
      failed.add(name, "not imported: " + as_sentence(clash_reason(name, steps[k].holder)));
    } else if (step == import_step_t::copy) {
      put_in(source, target_of(path, name), name, log, failed, stopped);
    }
    emit_progress(progress, k, n);
  }
  return stopped.empty();
}

}  // namespace tavolin
