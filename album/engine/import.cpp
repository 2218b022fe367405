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

void emit_progress(sigc::signal<void, double>& progress, std::size_t k, std::size_t n) {
  progress.emit(static_cast<double>(k + 1) / static_cast<double>(n));
}

const char* const temp_like_name =
    "not imported: its name is one the programs give their unfinished files, which they remove; "
    "renamed, it can be imported.";

enum class import_step_t { copy, skip, refused, text_name, not_regular, left_out, differs };

struct planned_t {
  import_step_t step;
  std::string holder;  // left_out: the file that holds its pages and levels; refused: why
};

// What the import does with each file, decided before anything is copied.
// A file whose name stands in the album with other bytes (two phones that
// both number from IMG_0001), or whose pages or levels would be those of a
// file in the album or of one before it in files, is left out.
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
    const bool media = is_media_name(name);
    std::string target;
    path.make(target, media ? original_dir : txt_dir, name);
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
    // Importing from the album's own "original": the file is there already.
    if (same_inode(source, target)) {
      steps.push_back({import_step_t::skip, ""});
    } else if (!entry_exists(target)) {
      steps.push_back({import_step_t::copy, ""});
    } else if (same_bytes(source, target)) {
      steps.push_back({import_step_t::skip, ""});  // the same file imported again
    } else {
      steps.push_back({import_step_t::differs, ""});
    }
  }
  return steps;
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
    } else if (step == import_step_t::differs) {
      libutils::error();
      failed.add(name,
                 "not imported: a different file of this name is in the album, not replaced.");
    } else if (step == import_step_t::copy) {
      std::string target;
      path.make(target, is_media_name(name) ? original_dir : txt_dir, name);
      bool source_failed = false;
      if (!copy_replacing(source, target, &source_failed)) {
        const int err = errno;
        const std::string why = source_failed ? why_unreadable(source, err) : std::strerror(err);
        failed.add(name, "not copied: " + as_sentence(why));
        // A camera file that cannot be read costs only itself; a copy
        // that cannot be written (a full disk) ends the import.
        if (!source_failed) return libutils::fail_to(log, target, ": file copy fail, ", why);
        libutils::fail(source, ": ", why);
        libutils::fail(target, ": file copy fail, ", why);
      }
    }
    emit_progress(progress, k, n);
  }
  return true;
}

}  // namespace tavolin
