// The main window's edit loop and book rows: the hub is opened again after
// its own buttons and stays open while a typed text is not saved, with the
// focus on the row it made or the button it answered; a new album shows in
// the list once the hub is left, and a book row opens the one-book dialog
// read-only.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "album/engine/tests/photo_gen.h"
#include "album/gui/bestbook.h"
#include "album/gui/editbook.h"
#include "album/gui/globaloption.h"
#include "album/gui/makealbum.h"
#include "album/gui/makebook.h"
#include "album/gui/menu_win.h"
#include "album/gui/progwin.h"
#include "album/gui/tests/collection_gui_test.h"
#include "utility/catalog/tavolin_messages.h"
#include "utility/message.h"
#include "utility/testsupport/gtest.h"

#include <gdk/gdkx.h>  // after gtkmm: Xlib's macros clash with its names

namespace {

using namespace tavolin;
using collectiontest::click;
using collectiontest::script_t;
using guitest::exists;
using guitest::find_window;
using guitest::make_dirs;
using guitest::write_file;

class EditLoop : public ::testing::Test {
 protected:
  EditLoop()
      : home(scratch / "home"),
        root(scratch / "root"),
        card(scratch / "card"),
        home_env("HOME", home.c_str()),
        program(scratch / "bin") {
    make_dirs(home);
    make_dirs(card);
    write_file(home + "/.tavolin", "from=" + card + "\r\nalbum=" + root +
                                       "\r\nshrink_size=160,160\r\nhwaccel=\r\nffmpeg=\r\n"
                                       "plimzev3=viewer-stub\r\n");
    make_dirs(root + "/txt");
    write_file(root + "/txt/head.txt", "Root\r\nRoot\r\n");
    make_dirs(root + "/_SaleBook/txt");
    write_file(root + "/_SaleBook/txt/head.txt", "Sale\r\nSale\r\n");
  }

  // The hub that is not in the middle of making an album.
  static bool fresh_hub_shown() {
    return find_window<EditBookDialog>() != nullptr && find_window<MakeAlbumDialog>() == nullptr &&
           find_window<ProgWin>() == nullptr;
  }

  guitest::scratch_dir scratch;
  std::string home, root, card;
  guitest::env_guard home_env;
  guitest::env_guard ostype{"OSTYPE", nullptr};
  guitest::settings_guard settings;
  guitest::program_dir program;
};

TEST_F(EditLoop, NewAlbumIsListedInTheMainWindowAfterTheHubCloses) {
  ASSERT_TRUE(phototest::write_photo(card + "/a.jpg", 320, 240, 1));
  MenuWindow window(program.argc(), program.argv());
  window.show();
  ASSERT_EQ(window.items().size(), 1u);
  int hubs = 0;
  script_t script;
  script.add(fresh_hub_shown, [&]() {
    ++hubs;
    find_window<EditBookDialog>()->response(EDITBOOK_NEW_ALBUM);
  });
  script.on<MakeAlbumDialog>([](MakeAlbumDialog& d) {
    d.m_update_button.clicked();
    d.m_to_entry.set_text("trip");
    d.m_comments.title_entry.set_text("Trip");
    click(d, Gtk::RESPONSE_OK);
  });
  script.add(fresh_hub_shown, [&]() {
    ++hubs;
    EditBookDialog& hub = *find_window<EditBookDialog>();
    EXPECT_EQ(hub.items().size(), 2u);
    // The keyboard's user is on the album made, as after its editor.
    ASSERT_EQ(hub.items()[0].name, "trip");
    EXPECT_EQ(hub.get_focus(), &hub.items()[0].list_button);
    collectiontest::screenshot("hub_after_new_album.png");
    click(hub, Gtk::RESPONSE_CANCEL);
  });
  window.on_btn_clicked_edit();
  EXPECT_TRUE(script.done());
  EXPECT_EQ(hubs, 2);
  std::vector<std::string> names;
  for (auto& item : window.items()) names.push_back(item.name);
  EXPECT_EQ(names, (std::vector<std::string>{"trip", "_SaleBook"}));
  EXPECT_TRUE(exists(root + "/trip/size0/a.jpg"));
}

// After a new collection the hub opens on its row; after a new album
// left by Cancel, on the button that opened it.
TEST_F(EditLoop, HubOpensAgainOnTheRowMadeOrTheButtonThatOpenedTheDialog) {
  MenuWindow window(program.argc(), program.argv());
  std::vector<std::string> focused;
  // The hub shown, its focus noted.
  const auto noted = [&focused]() -> EditBookDialog& {
    EditBookDialog& hub = *find_window<EditBookDialog>();
    Gtk::Widget* focus = hub.get_focus();
    for (auto& item : hub.items())
      if (focus == &item.list_button) focused.push_back("Open " + item.name);
    if (focus == hub.get_widget_for_response(EDITBOOK_NEW_ALBUM)) focused.push_back("New album");
    return hub;
  };
  script_t script;
  script.add(fresh_hub_shown,
             []() { find_window<EditBookDialog>()->response(EDITBOOK_NEW_COLLECTION); });
  script.on<MakeBookDialog>([](MakeBookDialog& d) {
    d.m_name_entry.set_text("2025");
    d.m_title_entry.set_text("Year");
    click(d, Gtk::RESPONSE_OK);
  });
  script.add(fresh_hub_shown, [&]() { noted().response(EDITBOOK_NEW_ALBUM); });
  script.on<MakeAlbumDialog>([](MakeAlbumDialog& d) { click(d, Gtk::RESPONSE_CANCEL); });
  script.add(fresh_hub_shown, [&]() { click(noted(), Gtk::RESPONSE_CANCEL); });
  window.on_btn_clicked_edit();
  EXPECT_TRUE(script.done());
  EXPECT_EQ(focused, (std::vector<std::string>{"Open 2025", "New album"}));
}

// What is typed in the hub outlives the hubs the loop builds anew after a
// new collection and a new album left by Cancel, around what the disk has
// now.
TEST_F(EditLoop, TypedTextsAndTicksSurviveTheHubsBuiltAnew) {
  make_dirs(root + "/trip/txt");
  write_file(root + "/trip/txt/head.txt", "Trip\r\nTrip\r\n");
  MenuWindow window(program.argc(), program.argv());
  const auto shows_typed = [](int next) {
    return [next]() {
      EditBookDialog& hub = *find_window<EditBookDialog>();
      EXPECT_EQ(hub.m_title_entry.get_text(), "Typed title");
      EXPECT_EQ(hub.m_head_view.get_buffer()->get_text(), "typed head");
      EXPECT_EQ(hub.m_last_view.get_buffer()->get_text(), "typed last");
      EXPECT_EQ(hub.items()[0].name_entry.get_text(), "journey");  // trip
      EXPECT_TRUE(hub.items()[0].private_check.get_active());
      EXPECT_EQ(hub.items()[1].title_label.get_text(), "Sale again");  // _SaleBook
      click(hub, next);
    };
  };
  script_t script;
  script.add(fresh_hub_shown, []() {
    EditBookDialog& hub = *find_window<EditBookDialog>();
    hub.m_title_entry.set_text("Typed title");
    hub.m_head_view.get_buffer()->set_text("typed head");
    hub.m_last_view.get_buffer()->set_text("typed last");
    hub.items()[0].name_entry.set_text("journey");
    hub.items()[0].private_check.set_active(true);
    click(hub, EDITBOOK_NEW_COLLECTION);
  });
  script.on<MakeBookDialog>([this](MakeBookDialog& d) {
    write_file(root + "/_SaleBook/txt/head.txt", "Sale again\r\nSale again\r\n");
    click(d, Gtk::RESPONSE_CANCEL);
  });
  script.add(fresh_hub_shown, shows_typed(EDITBOOK_NEW_ALBUM));
  script.on<MakeAlbumDialog>([](MakeAlbumDialog& d) { click(d, Gtk::RESPONSE_CANCEL); });
  script.add(fresh_hub_shown, shows_typed(Gtk::RESPONSE_CANCEL));
  window.on_btn_clicked_edit();
  EXPECT_TRUE(script.done());
}

// Under the default settings, on a machine without the hardware they
// name, a card's movie cannot be converted: the album is made of all the
// rest and listed, and the box names the movie and why.
TEST_F(EditLoop, MovieThatCannotBeConvertedIsNamedAndTheAlbumIsListed) {
  REQUIRE_PROGRAM("ffmpeg");
  if (access("/dev/nvidiactl", F_OK) == 0) GTEST_SKIP() << "the default settings' hardware is here";
  write_file(home + "/.tavolin", "from=" + card + "\r\nalbum=" + root +
                                     "\r\nshrink_size=160,160\r\nplimzev3=viewer-stub\r\n");
  ASSERT_TRUE(phototest::write_photo(card + "/a.jpg", 320, 240, 1));
  ASSERT_TRUE(phototest::write_photo(card + "/b.jpg", 320, 240, 2));
  ASSERT_TRUE(
      phototest::run("ffmpeg -loglevel error -y -f lavfi -i "
                     "testsrc=duration=1:size=160x120:rate=5 -c:v mjpeg '" +
                     card + "/clip.avi'"));
  MenuWindow window(program.argc(), program.argv());
  window.show();
  std::vector<std::string> texts, rows;
  script_t script;
  script.add(fresh_hub_shown,
             []() { find_window<EditBookDialog>()->response(EDITBOOK_NEW_ALBUM); });
  script.on<MakeAlbumDialog>([](MakeAlbumDialog& d) {
    d.m_update_button.clicked();
    d.m_to_entry.set_text("trip");
    d.m_comments.title_entry.set_text("Trip");
    click(d, Gtk::RESPONSE_OK);
  });
  script.answer_box(Gtk::RESPONSE_OK, &texts);
  script.add(fresh_hub_shown, [&rows]() {
    EditBookDialog& hub = *find_window<EditBookDialog>();
    for (auto& item : hub.items()) rows.push_back(item.name);
    click(hub, Gtk::RESPONSE_CANCEL);
  });
  window.on_btn_clicked_edit();
  EXPECT_TRUE(script.done());
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].rfind(plimlib::getmsg(MSG_ERROR_ALBUM_FAILED), 0), 0u) << texts[0];
  EXPECT_NE(texts[0].find("\nclip.avi: the movie was not converted: "), std::string::npos)
      << texts[0];
  EXPECT_NE(texts[0].find("\"Hardware acceleration\" (-hwaccel cuda)"), std::string::npos);
  for (const char* page : {"/trip/index.html", "/trip/list.html"}) {
    const std::string html = guitest::read_file(root + page);
    for (const char* link : {"/a.jpg\"", "/b.jpg\"", "\"original/clip.avi\""})
      EXPECT_NE(html.find(link), std::string::npos) << page << " " << link;
  }
  EXPECT_EQ(rows, (std::vector<std::string>{"trip", "_SaleBook"}));
  EXPECT_NE(guitest::read_file(root + "/index.html").find("trip/index.html"), std::string::npos);
}

// The root without a title yet, its last comment unwritable: OK shows the
// missing-title box, then the box that names "last.txt", and the same hub
// stays open with the texts as typed until all are saved.
TEST_F(EditLoop, OkKeepsTheHubOpenWithTheTypedTextsUntilAllAreSaved) {
  unlink((root + "/txt/head.txt").c_str());
  make_dirs(root + "/txt/last.txt");
  MenuWindow window(program.argc(), program.argv());
  std::vector<std::string> texts;
  EditBookDialog* first = nullptr;
  script_t script;
  const auto waiting = [] {
    auto* hub = find_window<EditBookDialog>();
    return hub && collectiontest::answerable(*hub);
  };
  script.add(waiting, [&first]() {
    first = find_window<EditBookDialog>();
    EXPECT_EQ(first->m_title_entry.get_text(), "");
    first->m_head_view.get_buffer()->set_text("typed head");
    first->m_last_view.get_buffer()->set_text("typed last");
    click(*first, Gtk::RESPONSE_OK);
  });
  script.answer_box(Gtk::RESPONSE_OK, &texts);
  script.add(waiting, [&first]() {
    EditBookDialog& hub = *find_window<EditBookDialog>();
    EXPECT_EQ(&hub, first);
    EXPECT_EQ(hub.get_focus(), &hub.m_title_entry);
    EXPECT_EQ(hub.m_head_view.get_buffer()->get_text(), "typed head");
    hub.m_title_entry.set_text("Root");
    click(hub, Gtk::RESPONSE_OK);
  });
  script.answer_box(Gtk::RESPONSE_OK, &texts);
  script.add(waiting, [this, &first]() {
    EditBookDialog& hub = *find_window<EditBookDialog>();
    EXPECT_EQ(&hub, first);
    EXPECT_EQ(hub.m_last_view.get_buffer()->get_text(), "typed last");
    rmdir((root + "/txt/last.txt").c_str());
    click(hub, Gtk::RESPONSE_OK);
  });
  window.on_btn_clicked_edit();
  EXPECT_TRUE(script.done());
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0], plimlib::getmsg(26));
  EXPECT_NE(texts[1].find(root + "/txt/last.txt: file open fail, "), std::string::npos) << texts[1];
  EXPECT_EQ(guitest::read_file(root + "/txt/head.txt"), "Root\r\nRoot\r\ntyped head\r\n");
  EXPECT_EQ(guitest::read_file(root + "/txt/last.txt"), "typed last\r\n");
  EXPECT_EQ(window.root_title().get_text(), "Root");
}

// A dialog whose window is destroyed from outside (an X client that
// closes it) ends its loop as Cancel does, and is never run again: the
// options, the new collection, the new album and the hub, also as its
// Update ends.
TEST_F(EditLoop, ADialogDestroyedFromOutsideEndsItsLoop) {
  const testsupport::watchdog hung(120);  // a loop that runs a gone window again never ends
  MenuWindow window(program.argc(), program.argv());
  const auto destroy = [display = gdk_x11_get_default_xdisplay()](Gtk::Window& dialog) {
    XDestroyWindow(display, gdk_x11_window_get_xid(dialog.get_window()->gobj()));
    XSync(display, False);
  };
  script_t script;
  script.on<GlobalOptionDialog>(destroy);
  window.on_btn_clicked_optionsetting();
  script.add(fresh_hub_shown,
             []() { find_window<EditBookDialog>()->response(EDITBOOK_NEW_COLLECTION); });
  script.on<MakeBookDialog>(destroy);
  script.add(fresh_hub_shown,
             []() { find_window<EditBookDialog>()->response(EDITBOOK_NEW_ALBUM); });
  script.on<MakeAlbumDialog>(destroy);
  script.add(fresh_hub_shown, [&destroy]() { destroy(*find_window<EditBookDialog>()); });
  window.on_btn_clicked_edit();
  // Gone as its Update's work ends, before the hub heard of it.
  script.add(fresh_hub_shown, [&destroy]() {
    EditBookDialog& hub = *find_window<EditBookDialog>();
    hub.signal_response().connect([&](int) { destroy(hub); });
    hub.response(EDITBOOK_UPDATE);
  });
  window.on_btn_clicked_edit();
  EXPECT_TRUE(script.done());
  EXPECT_TRUE(exists(root + "/_SaleBook/index.html"));
}

TEST_F(EditLoop, BookRowOpensTheOneBookDialogReadOnly) {
  MenuWindow window(program.argc(), program.argv());
  ASSERT_EQ(window.items()[0].name, "_SaleBook");
  bool seen = false;
  script_t script;
  script.on<BestBookDialog>([&seen](BestBookDialog& book) {
    seen = true;
    EXPECT_EQ(book.get_widget_for_response(Gtk::RESPONSE_APPLY), nullptr);
    EXPECT_EQ(book.comments().title_entry.get_text(), "Sale");
    click(book, Gtk::RESPONSE_OK);
  });
  window.on_btn_clicked_itembutton(0);
  EXPECT_TRUE(seen);
}

}  // namespace
