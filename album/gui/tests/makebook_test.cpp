// The make-collection dialog answered from its name entry, which the
// keyboard never left.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "album/engine/collectionedit.h"
#include "album/gui/makebook.h"
#include "album/gui/tests/collection_gui_test.h"

namespace {

using namespace tavolin;
using collectiontest::CollectionTest;
using guitest::read_file;

// An existing collection's own texts and flag are loaded first, so its
// files stay byte for byte (never the parent's, which leaving the empty
// name loads no more); once loaded or written for a name, what is typed
// after stays; a new name keeps its Private tick.
TEST_F(CollectionTest, MakeBookFromTheNameEntryKeepsACollectionsTexts) {
  std::ostringstream log;
  const path_t parent_dir("", root, "");  // the dialog keeps a reference
  ASSERT_TRUE(make_album_dir(parent_dir, "Root", "root head\n", "", false, log));
  ASSERT_TRUE(make_album_dir(path_t("", root, "coll"), "Coll", "", "the end\n", true, log));
  const auto texts = [this](const char* name) {
    const std::string txt = root + "/" + name + "/txt/";
    return read_file(txt + "head.txt") + read_file(txt + "last.txt");
  };
  const std::string kept = texts("coll");
  MakeBookDialog d(parent, parent_dir);
  const auto apply = [&d](const char* name, const char* title) {
    d.m_name_entry.set_text(name);
    d.m_title_entry.set_text(title);
    d.response(Gtk::RESPONSE_APPLY);
    guitest::pump();
  };
  d.button_update(nullptr);  // Tab out of the empty name
  d.m_private_check.set_active(false);
  apply("coll", "Typed");
  EXPECT_EQ(texts("coll"), kept);
  EXPECT_TRUE(get_private(path_t("", root, "coll")));
  apply("coll", "Edited");
  EXPECT_EQ(texts("coll"), "Edited\r\nEdited\r\nthe end\r\n");
  apply("fresh", "Fresh");
  apply("fresh", "Again");
  EXPECT_EQ(texts("fresh"), "Again\r\nAgain\r\nthe end\r\n");
  EXPECT_TRUE(get_private(path_t("", root, "fresh")));
}

}  // namespace
