// An exFAT disk of a test's own, as photographers carry them: a disk
// image made with mkfs.exfat and mounted through FUSE (the kernels here
// have no exFAT of their own), so that names differing only in case are
// one name and ":" is no name at all, as on a real card.
#include <sys/mount.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "utility/testsupport/testsupport.h"

namespace testsupport {

namespace {

constexpr const char* fuse_device = "/dev/fuse";
constexpr const char* make_fs = "mkfs.exfat";
constexpr const char* mount_fs = "mount.exfat-fuse";

// The command's standard output, its last line end dropped; "" when it
// failed.
std::string output_of(const std::string& command) {
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return "";
  std::string out;
  char buffer[256];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, got);
  if (::pclose(pipe) != 0) return "";
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

std::string shell_quoted(const std::string& text) {
  std::string out = "'";
  for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Whether FUSE is there to mount a file system through.
bool fuse_available() { return ::access(fuse_device, R_OK | W_OK) == 0; }

}  // namespace

exfat_disk::exfat_disk(const std::string& dir, std::size_t bytes)
    : m_dir(dir), m_image(dir + ".img") {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (!fuse_available()) {
    m_why = std::string("no FUSE here (") + fuse_device + "): no exFAT disk can be mounted";
    return;
  }
  m_fuse = true;
  for (const char* program : {make_fs, mount_fs})
    if (!have_program(program)) {
      m_why = std::string(program) + " is not installed (see scripts/deps)";
      return;
    }
  if (!write_file(m_image, "")) {
    m_why = "no disk image can be made at " + m_image;
    return;
  }
  std::filesystem::resize_file(m_image, bytes, ec);
  if (ec ||
      std::system(
          (std::string(make_fs) + " " + shell_quoted(m_image) + " >/dev/null 2>&1").c_str()) != 0) {
    m_why = "mkfs.exfat failed on " + m_image;
    return;
  }
  // As root the FUSE driver takes only a block device; a user mounts the
  // image itself through fusermount.
  std::string source = m_image;
  if (::geteuid() == 0) {
    m_loop = output_of("losetup -f --show " + shell_quoted(m_image) + " 2>/dev/null");
    if (m_loop.empty()) {
      m_why = "no loop device for " + m_image;
      return;
    }
    source = m_loop;
  }
  if (std::system((std::string(mount_fs) + " " + shell_quoted(source) + " " + shell_quoted(dir) +
                   " >/dev/null 2>&1")
                      .c_str()) != 0) {
    m_why = "the exFAT image could not be mounted on " + dir;
    return;
  }
  m_mounted = true;
}

exfat_disk::~exfat_disk() {
  if (m_mounted) {
    // The driver writes the disk back as it goes: a lazy unmount while a
    // child of the test may still hold a file open.
    if (::umount2(m_dir.c_str(), MNT_DETACH) != 0)
      (void)std::system(("fusermount3 -uz " + shell_quoted(m_dir) + " >/dev/null 2>&1").c_str());
  }
  if (!m_loop.empty())
    (void)std::system(("losetup -d " + shell_quoted(m_loop) + " 2>/dev/null").c_str());
  std::remove(m_image.c_str());
}

}  // namespace testsupport
