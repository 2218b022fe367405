#pragma once
// Writing album files so that a failure never leaves a cut file, nor loses
// what stood at the name before: every file is written under a temporary
// name in its own directory and renamed over its target only when it is
// complete (libutils::commit_temp; the texts and pages through
// libutils::replacing_ofstream). The functions report nothing themselves:
// on false errno tells why, and the callers write their own lines.

#include <cstddef>
#include <string>

#include "album/engine/album.h"
#include "utility/futil.h"

namespace tavolin {

// The temporary file beside a target, of a short name of one length
// (libutils::make_temp_beside).
using libutils::make_temp_beside;

// Renames temp over target; a temp that is empty or cannot be renamed is
// removed and false returned (errno set).
bool replace_with(const std::string& temp, const std::string& target);

// Writes size bytes to target by way of a temporary file; nothing is
// written for size 0 (ENODATA), as an empty picture is a failed one.
bool write_replacing(const std::string& target, const void* bytes, std::size_t size);

// Copies source, a regular file (or a link to one), to target by way of a
// temporary file: the bytes, then the source's access and modification
// times, a flush to the disk, then the rename. Whatever stood at target
// stays until the copy is complete. Anything else under source is refused
// unopened (libutils::open_regular's errno).
bool copy_replacing(const std::string& source, const std::string& target);

// Which part of a copy failed: reading the source, writing the copy, or
// giving it its name.
enum class copy_fault_t { source, writing, naming };

// Copies source to target as copy_replacing does, but only as a new file:
// the copy takes the name only when no file holds it, in any spelling the
// disk takes for it (libutils::commit_new): a file there is never
// replaced, and refuses the copy with EEXIST. On false, errno tells why
// and fault where.
bool copy_new(const std::string& source, const std::string& target, copy_fault_t& fault);

// copy_new() in the place of the empty file an import killed between
// taking target's name and renaming its copy over it left: only while
// target is such a file (libutils::commit_over_empty), else EEXIST.
bool copy_over_empty(const std::string& source, const std::string& target, copy_fault_t& fault);

// Whether two regular files hold the same bytes; one file under two names
// (a link) does, without a byte read.
bool same_bytes(const std::string& a, const std::string& b);

// Whether path, under a camera file's name, holds only what an import
// killed before its copy took the name left there: an empty regular file
// (not a link) that never got a camera file's times. A copy gets them
// after its bytes, a change of its own: an empty camera file copied as it
// is has a change time past its modification time, and stays a photo that
// cannot be read. Where the disk keeps no change time (exFAT tells the
// modification time for it), every empty file is one.
bool is_unfinished_copy(const std::string& path);

// An album file that a later update trusts by its date: missing or empty.
bool is_missing_or_empty(const std::string& path);

// target must be made again from source: it is missing, empty or older
// (libutils::need_update, plus the empty file a failed write once left).
bool is_stale(const std::string& source, const std::string& target);

// Removes what killed runs left of their replacements
// (libutils::remove_dead_temps) in the directory of location and in every
// directory directly in it: its levels, "txt" and "html".
void remove_dead_temps_below(const path_t& location);

}  // namespace tavolin
