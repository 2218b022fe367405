/*
 * A command-line tool that runs registered album commands by name. register_command appends each
 * command to one table, and main first readies glib, the message catalog and the settings, as the
 * album program does. It then hands argv[1]'s match the arguments from its own name on, and exits
 * 0 when run returned zero and 1 otherwise. A missing or unknown name prints each registered
 * command's usage and exits 1.
 */
#include "album/engine/tests/albumtool.h"

#include <glibmm/init.h>

#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "album/engine/global.h"
#include "utility/failure.h"
#include "utility/futil.h"
#include "utility/message.h"

namespace albumtool {

// A function-local static is built on first use, so registering works whichever caller runs first.
static std::vector<command_t>& commands() {
  static std::vector<command_t> table;
  return table;
}

static std::string& programdir() {
  static std::string dir;
  return dir;
}

bool register_command(const command_t& command) {
  commands().push_back(command);
  return true;
}

const char* program_dir() { return programdir().c_str(); }

// A null why means nothing was refused: false and no message. Otherwise "what: why" is reported
// and the result is true.
bool refused(const std::string& what, const char* why) {
  if (why == nullptr) return false;
  libutils::fail(what, ": ", why);
  return true;
}

// The whole line is built first and written once, then flushed, so a reader gets it complete, as
// "P1 0.5".
void print_progress(int bar, double value) {
  std::ostringstream line;
  line << "P" << bar << " " << value << "\n";
  std::cout << line.str() << std::flush;
}

}  // namespace albumtool

int main(int argc, char** argv) {
  Glib::init();
  // Start up as the album program does: its catalog from beside the
  // binary, its settings from $HOME/.tavolin.
  albumtool::programdir() = libutils::dirname(argv[0]);
  const std::string catalog = plimlib::init_message(albumtool::program_dir(), "tavolin");
  tavolin::loadini(libutils::dirname(catalog), "tavolin");

  if (argc >= 2) {
    for (const albumtool::command_t& c : albumtool::commands()) {
      // argv + 1 makes the command's own name its argv[0].
      if (std::strcmp(argv[1], c.name) == 0) return c.run(argc - 1, argv + 1) == 0 ? 0 : 1;
    }
  }
  std::cerr << "usage:\n";
  for (const albumtool::command_t& c : albumtool::commands())
    std::cerr << "  albumtool " << c.name << " " << c.usage << "\n";
  return 1;
}
