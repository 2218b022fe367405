// The edit hub's window tests' fixture: a collection with albums and
// collections made through the engine, and the hub run to its answer.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <sstream>
#include <string>

#include "album/engine/collectionedit.h"
#include "album/engine/makealbum.h"
#include "album/engine/tests/photo_gen.h"
#include "album/gui/editbook.h"
#include "album/gui/makealbum.h"
#include "album/gui/tests/collection_gui_test.h"

namespace hubtest {

using namespace tavolin;
using collectiontest::CollectionTest;
using collectiontest::script_t;

class Hub : public CollectionTest {
 protected:
  // An album "name" below parent_dir with one photo and its pages.
  void make_album(const std::string& parent_dir, const std::string& name) {
    ASSERT_TRUE(phototest::write_photo(card + "/seed.jpg", 320, 240, 5));
    std::ostringstream log;
    const path_t album("", parent_dir, name);
    ASSERT_TRUE(make_album_dir(album, "Album " + name, "head of " + name, "", false, log));
    sigc::signal<void, double> s[4];
    ASSERT_TRUE(
        makealbumwithrotate(card, {files_t("seed.jpg", 0)}, album, s[0], s[1], s[2], s[3], log))
        << log.str();
    unlink((card + "/seed.jpg").c_str());
  }
  void make_collection(const std::string& parent_dir, const std::string& name,
                       const std::string& title) {
    std::ostringstream log;
    ASSERT_TRUE(make_album_dir(path_t("", parent_dir, name), title, "", "", false, log));
  }
  // The make-album dialog's rows once scanned.
  static void scan(MakeAlbumDialog& d) { d.m_update_button.clicked(); }

  int run_hub(EditBookDialog& hub, script_t& script) {
    const int response = hub.run();
    guitest::pump();
    EXPECT_TRUE(script.done());
    return response;
  }
};

}  // namespace hubtest
