#pragma once
// How the picture readers tell of a file they cannot read: the error hook
// and one line on standard error naming the file and saying why, written
// by the reader that finds the cause and by no one after it.

#include <string>

namespace libgr {

// "NAME: cannot be read, WHY." (name may be null); false.
bool cannot_read(const char* name, const std::string& why);
// "PATH: file open error, WHY" for a path that could not be opened or
// mapped, err the errno of that try: a name that is no regular file, or
// is not there, says so; false.
bool open_failed(const char* path, int err);

}  // namespace libgr
