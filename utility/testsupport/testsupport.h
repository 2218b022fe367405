#pragma once
// What the tests and fuzz targets of every library share: a scratch
// directory, guards that put the environment, HOME and the working
// directory back, whole-file reads and writes, and the probe for an
// outside program (see gtest.h for the test macro built on it).

#include <optional>
#include <string>

namespace testsupport {

// A fresh directory below the temporary directory (TMPDIR, else /tmp),
// removed with everything in it at the end; path("name") and
// dir / "name" are paths inside it. path() is "" when mkdtemp failed.
class scratch_dir {
 public:
  explicit scratch_dir(const char* prefix = "test");
  ~scratch_dir();
  scratch_dir(const scratch_dir&) = delete;
  scratch_dir& operator=(const scratch_dir&) = delete;
  bool ok() const { return !m_path.empty(); }
  const std::string& path() const { return m_path; }
  std::string path(const std::string& name) const { return m_path + "/" + name; }
  std::string operator/(const std::string& name) const { return path(name); }

 private:
  std::string m_path;
};

// Sets (or with nullopt unsets) an environment variable and puts the old
// state back afterwards.
class env_guard {
 public:
  env_guard(const char* name, std::optional<std::string> value);
  ~env_guard();
  env_guard(const env_guard&) = delete;
  env_guard& operator=(const env_guard&) = delete;

 private:
  std::string m_name;
  std::optional<std::string> m_old;
};

// HOME set to value, or unset for a null value, for the guard's lifetime.
class home_guard : public env_guard {
 public:
  explicit home_guard(const char* value)
      : env_guard("HOME", value ? std::optional<std::string>(value) : std::nullopt) {}
};

// Changes the working directory for the lifetime of the object.
class cwd_guard {
 public:
  explicit cwd_guard(const std::string& dir);
  ~cwd_guard();
  cwd_guard(const cwd_guard&) = delete;
  cwd_guard& operator=(const cwd_guard&) = delete;

 private:
  std::string m_old;
};

// Ends the program with status 1 when it still runs after the given
// seconds: a test of a call that must never wait (on a FIFO, say) fails
// instead of hanging.
class watchdog {
 public:
  explicit watchdog(unsigned seconds);
  ~watchdog();
  watchdog(const watchdog&) = delete;
  watchdog& operator=(const watchdog&) = delete;
};

// The file's bytes; "" when it cannot be read.
std::string read_file(const std::string& path);
// Writes bytes to path, truncating it; false when any step failed.
bool write_file(const std::string& path, const std::string& bytes);
// Sets path's modification time an hour back: a file left alone since.
bool age_file(const std::string& path);
// The name the writers give the count-th temporary file of process pid
// with suffix (".part", or a kept extension), written out here on its own.
std::string temp_name_of(unsigned long pid, unsigned count, const char* suffix);

// True when name (a bare name looked up in PATH, or a path) is an
// executable file.
bool have_program(const std::string& name);
// True when the environment variable CI is set and not empty: there every
// outside program is installed, so a missing one is a failure, not a skip.
bool under_ci();

// Whether this process may mount a file system of its own: it runs as
// root, as CI does, or as root of a namespace of its own.
bool can_mount();

// A tmpfs of bytes bytes mounted on dir (made when missing) for the
// object's lifetime: room a test can fill, or make read-only, where
// directory modes would not stop root. ok() is false, with why(), where it
// cannot be mounted.
class small_tmpfs {
 public:
  small_tmpfs(const std::string& dir, std::size_t bytes);
  ~small_tmpfs();
  small_tmpfs(const small_tmpfs&) = delete;
  small_tmpfs& operator=(const small_tmpfs&) = delete;
  bool ok() const { return m_mounted; }
  const std::string& why() const { return m_why; }
  // A file "fill" takes every byte of room left but leave; unfill()
  // removes it.
  bool fill(std::size_t leave = 0) const;
  bool unfill() const;
  // Mounted again read-only, or writable.
  bool make_read_only() const;
  bool make_writable() const;

 private:
  std::string m_dir;
  std::string m_why;
  bool m_mounted = false;
};

// An exFAT disk of bytes bytes mounted on dir (made when missing) for the
// object's lifetime, through FUSE: names that differ only in case are one
// name there, and some names none. Its image lies beside dir (dir.img).
// ok() is false, with why(), where it cannot be mounted; fuse() tells
// whether FUSE was there to try.
class exfat_disk {
 public:
  exfat_disk(const std::string& dir, std::size_t bytes);
  ~exfat_disk();
  exfat_disk(const exfat_disk&) = delete;
  exfat_disk& operator=(const exfat_disk&) = delete;
  bool ok() const { return m_mounted; }
  bool fuse() const { return m_fuse; }
  const std::string& why() const { return m_why; }

 private:
  std::string m_dir;
  std::string m_image;
  std::string m_loop;
  std::string m_why;
  bool m_fuse = false;
  bool m_mounted = false;
};

// Runs the test named test ("Suite.Name") of this program again as root of
// a user and mount namespace of its own (unshare), its output to output:
// its exit status, or -1 when the test could not be started there.
int rerun_with_own_mounts(const std::string& test, std::string& output);

}  // namespace testsupport
