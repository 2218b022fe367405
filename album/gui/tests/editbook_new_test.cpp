// The edit hub's road to a new album: the make-album dialog's checks, the
// album made from the chosen files, and the dialog kept open where its
// comments could not be written.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "album/engine/collectionedit.h"
#include "album/engine/comment.h"
#include "album/engine/makealbum.h"
#include "album/engine/tests/photo_gen.h"
#include "album/gui/editbook.h"
#include "album/gui/makealbum.h"
#include "album/gui/makebook.h"
#include "album/gui/progwin.h"
#include "album/gui/tests/collection_gui_test.h"
#include "album/gui/tests/hub_fixture.h"
#include "utility/catalog/tavolin_messages.h"
#include "utility/testsupport/gtest.h"

namespace {

using namespace tavolin;
using collectiontest::click;
using collectiontest::script_t;
using guitest::exists;
using guitest::find_window;
using guitest::read_file;
using hubtest::Hub;

// Three photos, one left out and one turned a quarter: two originals, the
// size levels (the turned one upright), the pages, and the album's row on
// the collection's page and in the hub.
TEST_F(Hub, NewAlbumIsMadeFromTheChosenFilesWithTheirTurns) {
  ASSERT_TRUE(phototest::write_photo(card + "/a.jpg", 400, 300, 1));
  ASSERT_TRUE(phototest::write_photo(card + "/b.jpg", 400, 300, 2));
  ASSERT_TRUE(phototest::write_photo(card + "/c.jpg", 400, 300, 3));
  EditBookDialog hub(parent, path_t("", root, ""), prog.dir, program_file, decoded);
  EXPECT_TRUE(hub.items().empty());

  script_t script;
  script.on<EditBookDialog>([](EditBookDialog& h) { h.response(EDITBOOK_NEW_ALBUM); });
  script.on<MakeAlbumDialog>([this](MakeAlbumDialog& d) {
    scan(d);
    ASSERT_EQ(d.items().size(), 3u);
    for (auto& row : d.items()) EXPECT_TRUE(row.select_button.get_active());
    d.items()[1].select_button.clicked();  // b.jpg left out
    EXPECT_FALSE(d.items()[1].rotate_check.get_sensitive());
    EXPECT_TRUE(guitest::shows_text(d.items()[2].rotate_check, msg(59)));
    d.items()[2].rotate_check.clicked();
    EXPECT_TRUE(d.items()[2].angle_spin.get_sensitive());
    d.items()[2].angle_spin.set_value(90);
    d.m_to_entry.set_text("trip");
    d.m_comments.title_entry.set_text("Trip");
    d.m_comments.head_view.get_buffer()->set_text("first line\nsecond line");
    collectiontest::screenshot("make-album.png");
    // OK while the caret is still in the source entry keeps the choice.
    d.m_from_entry.grab_focus();
    guitest::pump();
    click(d, Gtk::RESPONSE_OK);
  });
  EXPECT_EQ(run_hub(hub, script), EDITBOOK_NEW_ALBUM);

  const std::string album = root + "/trip";
  EXPECT_TRUE(exists(album + "/original/a.jpg"));
  EXPECT_FALSE(exists(album + "/original/b.jpg"));
  EXPECT_TRUE(exists(album + "/original/c.jpg"));
  const auto a = phototest::decode(album + "/size0/a.jpg");
  const auto c = phototest::decode(album + "/size0/c.jpg");
  EXPECT_EQ(a.image.width, 400u);
  EXPECT_EQ(c.image.width, 300u);  // turned upright
  EXPECT_EQ(c.image.height, 400u);
  EXPECT_TRUE(exists(album + "/size1/c.jpg"));
  EXPECT_TRUE(exists(album + "/thumb/c.jpg"));
  EXPECT_TRUE(exists(album + "/index.html"));
  EXPECT_TRUE(exists(album + "/list.html"));
  EXPECT_EQ(read_file(album + "/txt/head.txt"), "Trip\r\nTrip\r\nfirst line\r\nsecond line\r\n");
  EXPECT_FALSE(exists(album + "/txt/secret.txt"));
  EXPECT_NE(read_file(root + "/index.html").find("trip/index.html"), std::string::npos);
  ASSERT_EQ(hub.items().size(), 1u);
  EXPECT_EQ(hub.items()[0].name, "trip");
  EXPECT_EQ(hub.items()[0].title_label.get_text(), "Trip");
  EXPECT_EQ(hub.items()[0].comment_label.get_text(), "first line\nsecond line");
  EXPECT_TRUE(guitest::shows_text(hub.items()[0].list_button, msg(38)));
  EXPECT_TRUE(guitest::shows_text(hub.items()[0].remove_button, msg(44)));
}

// Each check of the road shows its own message and returns to the dialog;
// the existing-album question's NO does too; nothing is made meanwhile.
TEST_F(Hub, EveryCheckOfTheNewAlbumRoadShowsItsOwnMessage) {
  ASSERT_TRUE(phototest::write_photo(card + "/a.jpg", 200, 150, 1));
  make_collection(root, "old", "Old");
  guitest::make_dirs(root + "/old/original");  // an album without photos yet
  EditBookDialog hub(parent, path_t("", root, ""), prog.dir, program_file, decoded);
  std::vector<std::string> texts;
  script_t script;
  script.on<EditBookDialog>([](EditBookDialog& h) { h.response(EDITBOOK_NEW_ALBUM); });
  script.on<MakeAlbumDialog>([](MakeAlbumDialog& d) {
    scan(d);
    d.m_invert_button.clicked();  // nothing chosen
    click(d, Gtk::RESPONSE_OK);
  });
  script.answer_box(Gtk::RESPONSE_OK, &texts);
  script.on<MakeAlbumDialog>([](MakeAlbumDialog& d) {
    d.m_invert_button.clicked();
    d.m_from_entry.set_text("");
    click(d, Gtk::RESPONSE_OK);
  });
  script.answer_box(Gtk::RESPONSE_OK, &texts);
  script.on<MakeAlbumDialog>([this](MakeAlbumDialog& d) {
    d.m_from_entry.set_text(card);
    d.m_to_entry.set_text("");
    click(d, Gtk::RESPONSE_OK);
  });
  script.answer_box(Gtk::RESPONSE_OK, &texts);
  script.on<MakeAlbumDialog>([](MakeAlbumDialog& d) {
    d.m_to_entry.set_text("old");
    click(d, Gtk::RESPONSE_OK);
  });
  script.answer_box(Gtk::RESPONSE_NO, &texts);
  script.on<MakeAlbumDialog>([](MakeAlbumDialog& d) {
    d.m_to_entry.set_text("new");
    d.m_comments.title_entry.set_text("");
    click(d, Gtk::RESPONSE_OK);
  });
  script.answer_box(Gtk::RESPONSE_OK, &texts);
  script.on<MakeAlbumDialog>([](MakeAlbumDialog& d) {
    EXPECT_EQ(d.get_focus(), &d.m_comments.title_entry);  // where a title is to be given
    click(d, Gtk::RESPONSE_CANCEL);
  });
  EXPECT_EQ(run_hub(hub, script), EDITBOOK_NEW_ALBUM);

  EXPECT_EQ(texts, (std::vector<std::string>{msg(40), msg(27), msg(28), msg(41), msg(26)}));
  EXPECT_FALSE(exists(root + "/new"));
  EXPECT_FALSE(exists(root + "/old/original/a.jpg"));
}

// Whatever the user answers, a name that is there as no album (a
// collection, a folder of the user's own with its own page) gets no album:
// each is refused and named, with the keyboard on the name and the title
// as typed; nor does New collection take an album's name. Not a byte
// changes, not even an album's Latin-1 title.
TEST_F(Hub, NamesThereAsSomethingElseAreRefusedAndChangeNothing) {
  ASSERT_TRUE(phototest::write_photo(card + "/a.jpg", 200, 150, 1));
  make_collection(root, "coll", "Coll");
  make_album(root + "/coll", "inner");
  guitest::make_dirs(root + "/mysite");
  guitest::write_file(root + "/mysite/index.html", "<p>mine</p>");
  make_album(root, "trip");
  guitest::write_file(root + "/trip/txt/head.txt", "Caf\xe9\r\nCaf\xe9 again\r\nhead\r\n");
  const auto before = collectiontest::snapshot(root);
  EditBookDialog hub(parent, path_t("", root, ""), prog.dir, program_file, decoded);
  std::vector<std::string> texts;
  script_t script;
  script.on<EditBookDialog>([](EditBookDialog& h) { h.response(EDITBOOK_NEW_ALBUM); });
  for (const char* name : {"coll", "mysite", ""}) {
    script.on<MakeAlbumDialog>([name](MakeAlbumDialog& d) {
      if (d.items().empty()) {
        scan(d);
        d.m_comments.title_entry.set_text("Typed");
      } else {
        EXPECT_EQ(d.get_focus(), &d.m_to_entry);
        EXPECT_EQ(d.m_comments.title_entry.get_text(), "Typed");
      }
      d.m_to_entry.set_text(name);
      d.leave_to(nullptr);  // as Tab would
      click(d, *name ? Gtk::RESPONSE_OK : Gtk::RESPONSE_CANCEL);
    });
    if (*name) script.answer_box(Gtk::RESPONSE_YES, &texts);
  }
  EXPECT_EQ(run_hub(hub, script), EDITBOOK_NEW_ALBUM);

  script_t book;
  book.on<EditBookDialog>([](EditBookDialog& h) { h.response(EDITBOOK_NEW_COLLECTION); });
  book.on<MakeBookDialog>([](MakeBookDialog& d) {
    d.m_name_entry.set_text("trip");
    d.button_update(nullptr);  // the album's texts, as Tab would bring them
    click(d, Gtk::RESPONSE_OK);
  });
  book.answer_box(Gtk::RESPONSE_OK, &texts);
  book.on<MakeBookDialog>([](MakeBookDialog& d) { click(d, Gtk::RESPONSE_CANCEL); });
  EXPECT_EQ(run_hub(hub, book), EDITBOOK_NEW_COLLECTION);

  const std::string bad = msg(MSG_ERROR_BAD_NAME) + "\n";
  EXPECT_EQ(texts, (std::vector<std::string>{
                       bad + "coll: refused, not an album: a collection.",
                       bad + "mysite: refused, not an album: a folder of the user's own.",
                       bad + "trip: refused, not a collection: an album."}));
  EXPECT_EQ(collectiontest::snapshot(root), before);
}

// YES to the existing album adds the files but never replaces a camera
// file of the same name with other bytes: that one is left out and named
// in the box, the others are made. Nor is the card's own "head.txt"
// imported over the comments just given. Its Private tick not saved (a
// folder at the marker) holds the dialog with the keyboard on it.
TEST_F(Hub, AddingToAnExistingAlbumKeepsItsCameraFilesAndComments) {
  make_album(root, "trip");
  guitest::make_dirs(root + "/trip/txt/secret.txt");
  const std::string kept = read_file(root + "/trip/original/seed.jpg");
  ASSERT_TRUE(phototest::write_photo(card + "/seed.jpg", 200, 150, 9));  // other bytes
  ASSERT_TRUE(phototest::write_photo(card + "/new.jpg", 200, 150, 4));
  guitest::write_file(card + "/head.txt", "Card\r\nCard\r\ncard comment\r\n");
  EditBookDialog hub(parent, path_t("", root, ""), prog.dir, program_file, decoded);
  std::vector<std::string> texts;
  script_t script;
  script.on<EditBookDialog>([](EditBookDialog& h) { h.response(EDITBOOK_NEW_ALBUM); });
  script.on<MakeAlbumDialog>([](MakeAlbumDialog& d) {
    scan(d);
    d.m_to_entry.set_text("trip");
    d.leave_to(nullptr);
    EXPECT_EQ(d.m_comments.title_entry.get_text(), "Album trip");
    d.m_comments.title_entry.set_text("Trip again");
    d.m_private.check.set_active(false);
    click(d, Gtk::RESPONSE_OK);
  });
  script.answer_box(Gtk::RESPONSE_YES, &texts);  // add to it
  script.answer_box(Gtk::RESPONSE_OK, &texts);   // the marker not removed
  script.on<MakeAlbumDialog>([this](MakeAlbumDialog& d) {
    EXPECT_TRUE(d.m_private.check.is_focus());
    rmdir((root + "/trip/txt/secret.txt").c_str());
    click(d, Gtk::RESPONSE_OK);
  });
  script.answer_box(Gtk::RESPONSE_YES, &texts);
  script.answer_box(Gtk::RESPONSE_OK, &texts);  // seed.jpg left out
  EXPECT_EQ(run_hub(hub, script), EDITBOOK_NEW_ALBUM);

  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[1], msg(30) + "\n" + root + "/trip/txt/secret.txt: remove fail, " +
                          std::strerror(EISDIR) + "\n");
  EXPECT_FALSE(exists(root + "/trip/txt/secret.txt"));
  EXPECT_EQ(texts[3].rfind(msg(29), 0), 0u) << texts[3];
  EXPECT_NE(texts[3].find("\nseed.jpg: not imported: a different file of this name is in the "
                          "album, not replaced.\n"),
            std::string::npos)
      << texts[3];
  EXPECT_EQ(read_file(root + "/trip/original/seed.jpg"), kept);
  EXPECT_TRUE(exists(root + "/trip/original/new.jpg"));
  EXPECT_TRUE(exists(root + "/trip/size0/new.jpg"));
  EXPECT_EQ(read_file(root + "/trip/txt/head.txt"), "Trip again\r\nTrip again\r\nhead of trip\r\n");
  EXPECT_FALSE(exists(root + "/trip/original/head.txt"));
  ASSERT_EQ(hub.items().size(), 1u);
}

// The new album's comments cannot be written (a full disk): the dialog
// stays open with all that was typed and chosen, and the OK once room is
// made goes on into the directory the first OK made, without asking.
TEST_F(Hub, ANewAlbumWhoseCommentsCannotBeWrittenKeepsItsDialogOpen) {
  REQUIRE_OWN_MOUNTS();
  testsupport::small_tmpfs fs{root, 4u << 20};
  ASSERT_TRUE(fs.ok()) << fs.why();
  ASSERT_TRUE(phototest::write_photo(card + "/a.jpg", 400, 300, 1));
  ASSERT_TRUE(phototest::write_photo(card + "/b.jpg", 400, 300, 2));
  ASSERT_TRUE(fs.fill());
  EditBookDialog hub(parent, path_t("", root, ""), prog.dir, program_file, decoded);
  std::vector<std::string> texts;
  script_t script;
  script.on<EditBookDialog>([](EditBookDialog& h) { h.response(EDITBOOK_NEW_ALBUM); });
  script.on<MakeAlbumDialog>([](MakeAlbumDialog& d) {
    scan(d);
    d.items()[1].select_button.clicked();  // b.jpg left out
    d.m_to_entry.set_text("trip");
    d.m_comments.title_entry.set_text("Trip");
    d.m_comments.head_view.get_buffer()->set_text("typed on the road");
    click(d, Gtk::RESPONSE_OK);
  });
  script.answer_box(Gtk::RESPONSE_OK, &texts);
  script.on<MakeAlbumDialog>([&fs](MakeAlbumDialog& d) {
    EXPECT_EQ(d.m_comments.title_entry.get_text(), "Trip");
    EXPECT_EQ(d.m_comments.head_view.get_buffer()->get_text(), "typed on the road");
    EXPECT_FALSE(d.items()[1].select_button.get_active());
    EXPECT_TRUE(d.m_comments.title_entry.is_focus());
    EXPECT_TRUE(fs.unfill());
    click(d, Gtk::RESPONSE_OK);
  });
  EXPECT_EQ(run_hub(hub, script), EDITBOOK_NEW_ALBUM);

  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].rfind(msg(MSG_ERROR_NOT_SAVED) + "\n", 0), 0u) << texts[0];
  EXPECT_NE(texts[0].find("No space left on device"), std::string::npos) << texts[0];
  EXPECT_EQ(read_file(root + "/trip/txt/head.txt"), "Trip\r\nTrip\r\ntyped on the road\r\n");
  EXPECT_TRUE(exists(root + "/trip/size0/a.jpg"));
  EXPECT_FALSE(exists(root + "/trip/original/b.jpg"));
  ASSERT_EQ(hub.items().size(), 1u);
}

// The make-album dialog scans again only for a changed source text or the
// update button: the choice and the turns survive leaving the entry.
TEST_F(Hub, MakeAlbumRescansOnlyWhenTheSourceChanged) {
  ASSERT_TRUE(phototest::write_photo(card + "/a.jpg", 200, 150, 1));
  ASSERT_TRUE(phototest::write_photo(card + "/b.jpg", 200, 150, 2));
  MakeAlbumDialog d(parent, card, root, program_file);
  EXPECT_TRUE(d.items().empty());
  EXPECT_EQ(d.m_to_entry.get_text().size(), 8u);  // the date, YYYYMMDD
  d.leave_from(nullptr);
  ASSERT_EQ(d.items().size(), 2u);
  d.items()[0].select_button.clicked();
  d.items()[1].rotate_check.clicked();
  d.items()[1].angle_spin.set_value(270);
  d.leave_from(nullptr);
  ASSERT_EQ(d.selected_files().size(), 1u);
  EXPECT_EQ(d.selected_files()[0].name, "b.jpg");
  EXPECT_EQ(d.selected_files()[0].rotation, 3u);

  // Turning the angle off keeps the count; leaving the row resets it.
  d.items()[1].rotate_check.clicked();
  EXPECT_EQ(d.selected_files()[0].rotation, 3u);
  d.items()[1].select_button.clicked();
  EXPECT_TRUE(d.selected_files().empty());
  d.items()[1].select_button.clicked();
  ASSERT_EQ(d.selected_files().size(), 1u);
  EXPECT_EQ(d.selected_files()[0].rotation, 0u);

  d.m_update_button.clicked();
  EXPECT_EQ(d.selected_files().size(), 2u);
  guitest::make_dirs(dir / "other");
  d.m_from_entry.set_text(dir / "other");
  d.leave_from(nullptr);
  EXPECT_TRUE(d.items().empty());
}

}  // namespace
