// The edit hub driven in-process: renaming, removal, the batch refresh,
// the typed texts kept across its rebuilds and the editors its rows open.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "album/engine/collectionedit.h"
#include "album/engine/comment.h"
#include "album/engine/makealbum.h"
#include "album/engine/tests/photo_gen.h"
#include "album/gui/bestbook.h"
#include "album/gui/editalbum.h"
#include "album/gui/editbook.h"
#include "album/gui/goodalbum.h"
#include "album/gui/makealbum.h"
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

// A name with quotes and command substitutions is only ever a name; unsafe
// names are refused and the row keeps its own, as a Private tick whose
// marker cannot be removed (a folder) keeps its tick, both named in the box.
TEST_F(Hub, RenamingRunsNoShellAndRefusesUnsafeNames) {
  make_collection(root, "trip", "Trip");
  make_collection(root, "plain", "Plain");
  make_collection(root, "2023", "Year");
  make_collection(root, "prints", "Prints");
  guitest::make_dirs(root + "/2023/txt/secret.txt");
  EditBookDialog hub(parent, path_t("", root, ""), prog.dir, program_file, decoded);
  hub.m_title_entry.set_text("Root");
  ASSERT_EQ(hub.items().size(), 4u);
  const std::string nasty = "x\"$(touch pwned)\"'`touch pwned2`'";
  for (auto& row : hub.items()) {
    if (row.name == "trip") row.name_entry.set_text(nasty);
    if (row.name == "plain") row.name_entry.set_text("../escaped");
    if (row.name == "2023") row.private_check.set_active(false);
    if (row.name == "prints") row.name_entry.set_text("_PrintBook");  // made a book
  }
  std::vector<std::string> texts;
  script_t script;
  script.answer_box(Gtk::RESPONSE_OK, &texts);
  int answered = 0;
  hub.signal_response().connect([&answered](int) { ++answered; }, false);
  hub.response(Gtk::RESPONSE_APPLY);
  guitest::pump();
  EXPECT_TRUE(exists(root + "/" + nasty + "/txt/head.txt"));
  EXPECT_FALSE(exists(root + "/trip"));
  EXPECT_TRUE(exists(root + "/_PrintBook/txt/head.txt"));
  EXPECT_TRUE(exists(root + "/plain"));
  EXPECT_FALSE(exists(dir / "escaped"));
  for (const std::string& where : {root, dir.path(), std::string(".")}) {
    EXPECT_FALSE(exists(where + "/pwned"));
    EXPECT_FALSE(exists(where + "/pwned2"));
  }
  EXPECT_EQ(read_file(root + "/txt/head.txt"), "Root\r\nRoot\r\n");
  // Named in the box; the hub held open with the typed name.
  EXPECT_EQ(texts,
            std::vector<std::string>{msg(30) + "\n" + root + "/2023/txt/secret.txt: remove fail, " +
                                     std::strerror(EISDIR) + "\n" + root +
                                     "/plain: new name \"../escaped\" refused, not an entry "
                                     "name: it names a folder.\n"});
  EXPECT_EQ(answered, 0);
  ASSERT_EQ(hub.items()[1].name, "plain");  // below the x... renamed
  EXPECT_EQ(hub.items()[1].name_entry.get_text(), "../escaped");
  ASSERT_EQ(hub.items()[3].name, "2023");  // below _PrintBook
  EXPECT_FALSE(hub.items()[3].private_check.get_active());
  rmdir((root + "/2023/txt/secret.txt").c_str());

  // A move into a collection of the same hub rebuilds that one's page.
  for (auto& row : hub.items())
    if (row.name == "plain") row.name_entry.set_text("2023/plain");
  hub.response(Gtk::RESPONSE_APPLY);
  guitest::pump();
  EXPECT_TRUE(exists(root + "/2023/plain/txt"));
  // Its row (unlinked: this collection has no page of its own).
  EXPECT_NE(read_file(root + "/2023/index.html").find("\t<tr><td>plain<td>"), std::string::npos);
  EXPECT_EQ(hub.items().size(), 3u);
  EXPECT_FALSE(exists(root + "/2023/txt/secret.txt"));
}

// The page of the collection a row moved into cannot be written: the box
// names it, and the hub's own Private tick is saved all the same.
TEST_F(Hub, OwnPrivateTickIsSavedWhenATargetsPageFails) {
  make_collection(root, "plain", "Plain");
  make_collection(root, "2023", "Year");
  guitest::make_dirs(root + "/2023/index.html");  // a folder where its page goes
  hub_state_t typed;
  typed.collection = root;
  typed.title = "Root";
  typed.private_tick = true;  // ticked by the user, not yet saved
  EditBookDialog hub(parent, path_t("", root, ""), prog.dir, program_file, decoded, typed);
  for (auto& row : hub.items())
    if (row.name == "plain") row.name_entry.set_text("2023/plain");
  std::vector<std::string> texts;
  script_t script;
  script.answer_box(Gtk::RESPONSE_OK, &texts);
  hub.response(Gtk::RESPONSE_APPLY);
  guitest::pump();
  EXPECT_TRUE(script.done());
  EXPECT_TRUE(exists(root + "/2023/plain/txt/head.txt"));
  EXPECT_TRUE(exists(root + "/txt/secret.txt"));
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_NE(texts[0].find(root + "/2023/: makehtmlbook() fail."), std::string::npos) << texts[0];
}

// Albums a and b renamed along (b to c, a to b), b's Private ticked, the
// collection without a title: the refused OK renames and ticks all the
// same, and the rows then show each album's name with nothing left to do;
// the next OK (the rows' order taking a name before it is freed) does
// only what it is asked, and only B is private.
TEST_F(Hub, RenamesAndTicksStayWithTheirAlbumAcrossARefusedOk) {
  make_collection(root, "a", "A");
  make_collection(root, "b", "B");
  EditBookDialog hub(parent, path_t("", root, ""), prog.dir, program_file, decoded);
  hub.items()[0].private_check.set_active(true);  // b
  hub.items()[0].name_entry.set_text("c");
  hub.items()[1].name_entry.set_text("b");
  std::vector<std::string> texts;
  script_t script;
  script.on<EditBookDialog>([](EditBookDialog& h) { click(h, Gtk::RESPONSE_OK); });
  script.answer_box(Gtk::RESPONSE_OK, &texts);  // the title is empty
  script.add([&hub]() { return collectiontest::answerable(hub); },
             [&hub]() {
               for (auto& row : hub.items()) {
                 EXPECT_EQ(row.name_entry.get_text(), row.name);
                 EXPECT_EQ(row.private_check.get_active(), row.name == "c") << row.name;
               }
               hub.m_title_entry.set_text("Root");
               hub.items()[0].name_entry.set_text("b");  // c, B
               hub.items()[1].name_entry.set_text("a");  // b, A
               click(hub, Gtk::RESPONSE_OK);
             });
  EXPECT_EQ(run_hub(hub, script), Gtk::RESPONSE_OK);
  EXPECT_EQ(texts, std::vector<std::string>{msg(26)});
  EXPECT_EQ(read_file(root + "/a/txt/head.txt"), "A\r\nA\r\n");
  EXPECT_EQ(read_file(root + "/b/txt/head.txt"), "B\r\nB\r\n");
  EXPECT_FALSE(exists(root + "/a/txt/secret.txt"));
  EXPECT_TRUE(exists(root + "/b/txt/secret.txt"));
}

// Removal needs OK twice; CANCEL at either step keeps the directory.
TEST_F(Hub, RemovalNeedsTwoConfirmations) {
  make_album(root, "trip");
  EditBookDialog hub(parent, path_t("", root, ""), prog.dir, program_file, decoded);
  ASSERT_EQ(hub.items().size(), 1u);
  for (int cancel_at : {0, 1}) {
    std::vector<std::string> titles;
    script_t script;
    for (int step = 0; step <= cancel_at; ++step) {
      script.on<Gtk::MessageDialog>([&titles, step, cancel_at](Gtk::MessageDialog& box) {
        titles.push_back(box.get_title());
        box.response(step == cancel_at ? Gtk::RESPONSE_CANCEL : Gtk::RESPONSE_OK);
      });
    }
    hub.button_remove(0);
    EXPECT_TRUE(script.done());
    EXPECT_EQ(titles.size(), static_cast<std::size_t>(cancel_at + 1));
    EXPECT_TRUE(exists(root + "/trip/original/seed.jpg"));
  }
  std::vector<std::string> titles;
  script_t script;
  for (int step = 0; step < 2; ++step) {
    script.on<Gtk::MessageDialog>([&titles](Gtk::MessageDialog& box) {
      titles.push_back(box.get_title());
      box.response(Gtk::RESPONSE_OK);
    });
  }
  hub.button_remove(0);
  EXPECT_EQ(titles, (std::vector<std::string>{msg(44) + " (1/2)", msg(44) + " (2/2)"}));
  EXPECT_FALSE(exists(root + "/trip"));
  EXPECT_TRUE(hub.items().empty());
  EXPECT_EQ(read_file(root + "/index.html").find("trip/"), std::string::npos);
}

// The update button saves, then refreshes every album, book and nested
// collection below the hub's directory; a web folder of the user's own
// keeps its page.
TEST_F(Hub, UpdateRefreshesAlbumsBooksAndNestedCollections) {
  make_album(root, "2024");
  make_collection(root, "nested", "Nested");
  make_album(root + "/nested", "2023");
  make_collection(root, "_PrintBook", "Prints");
  guitest::make_dirs(root + "/_Best");
  guitest::make_dirs(root + "/mysite");
  guitest::write_file(root + "/mysite/index.html", "my own page");
  for (const char* gone : {"2024/index.html", "2024/thumb/seed.jpg", "nested/2023/list.html",
                           "nested/index.html", "_PrintBook/index.html"})
    unlink((root + "/" + gone).c_str());
  EditBookDialog hub(parent, path_t("", root, ""), prog.dir, program_file, decoded);
  hub.m_title_entry.set_text("Root");
  hub.response(EDITBOOK_UPDATE);
  guitest::pump();
  for (const char* page :
       {"2024/index.html", "2024/thumb/seed.jpg", "nested/2023/list.html", "nested/index.html",
        "_PrintBook/index.html", "_Best/index.html", "index.html"})
    EXPECT_TRUE(exists(root + "/" + page)) << page;
  EXPECT_EQ(read_file(root + "/mysite/index.html"), "my own page");
  EXPECT_FALSE(hub.progwin().get_visible());
}

// An album whose page cannot be written and a book whose viewer list
// cannot be: the update goes on past them, and one box names each.
TEST_F(Hub, UpdateNamesEachAlbumAndBookThatFailedInItsBox) {
  make_album(root, "2023");
  make_album(root, "2024");
  make_collection(root, "_PrintBook", "Prints");
  for (const char* in_the_way : {"2023/index.html", "_PrintBook/txt/list.txt"}) {
    unlink((root + "/" + in_the_way).c_str());
    guitest::make_dirs(root + "/" + in_the_way);
  }
  unlink((root + "/2024/index.html").c_str());
  EditBookDialog hub(parent, path_t("", root, ""), prog.dir, program_file, decoded);
  hub.m_title_entry.set_text("Root");
  std::vector<std::string> texts;
  script_t script;
  script.answer_box(Gtk::RESPONSE_OK, &texts);
  hub.response(EDITBOOK_UPDATE);
  guitest::pump();
  EXPECT_TRUE(script.done());
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].rfind(msg(MSG_UPDATE_ALL) + "\n", 0), 0u) << texts[0];
  for (const std::string& line :
       {root + "/2023: updatealbum() fail.\n", root + "/_PrintBook: makebestbookhtml() fail.\n"})
    EXPECT_NE(texts[0].find(line), std::string::npos) << line << texts[0];
  EXPECT_TRUE(exists(root + "/2024/index.html"));
  EXPECT_FALSE(hub.progwin().get_visible());
}

}  // namespace

namespace {

using namespace tavolin;
using collectiontest::click;
using collectiontest::script_t;
using guitest::find_window;

// The hub's typed comments survive its rebuilds after a failed OK (a
// folder at last.txt's name) and an album editor's OK, and the OK once
// last.txt can be written saves them.
TEST_F(Hub, TypedCommentsSurviveEveryRebuildUntilSaved) {
  make_album(root, "trip");
  guitest::make_dirs(root + "/txt/last.txt");
  EditBookDialog hub(parent, path_t("", root, ""), prog.dir, program_file, decoded);
  hub.m_title_entry.set_text("Root");
  hub.m_head_view.get_buffer()->set_text("typed head");
  hub.m_last_view.get_buffer()->set_text("typed last");
  script_t script;
  script.answer_box(Gtk::RESPONSE_OK);
  script.on<EditAlbumDialog>([](EditAlbumDialog& d) { click(d, Gtk::RESPONSE_OK); });
  hub.response(Gtk::RESPONSE_OK);
  hub.items()[0].list_button.clicked();
  EXPECT_TRUE(script.done());
  EXPECT_EQ(hub.m_head_view.get_buffer()->get_text(), "typed head");
  EXPECT_EQ(hub.m_last_view.get_buffer()->get_text(), "typed last");
  rmdir((root + "/txt/last.txt").c_str());
  hub.response(Gtk::RESPONSE_OK);
  EXPECT_EQ(read_file(root + "/txt/head.txt"), "Root\r\nRoot\r\ntyped head\r\n");
  EXPECT_EQ(read_file(root + "/txt/last.txt"), "typed last\r\n");
}

// Each row's button opens the editor of its kind: an album its editor
// (APPLY opens it again after the collection page and the rows were
// rebuilt), "_Best" the best-album dialog, another book the one-book
// dialog, both editable, and a collection a nested hub.
TEST_F(Hub, RowButtonsOpenTheEditorOfTheirKind) {
  make_album(root, "trip");
  make_collection(root, "nested", "Nested");
  make_collection(root, "_PrintBook", "Prints");
  make_collection(root, "_Best", "Best");
  EditBookDialog hub(parent, path_t("", root, ""), prog.dir, program_file, decoded);
  ASSERT_EQ(hub.items().size(), 4u);
  std::vector<std::string> names;
  for (auto& row : hub.items()) names.push_back(row.name);
  EXPECT_EQ(names, (std::vector<std::string>{"trip", "nested", "_PrintBook", "_Best"}));

  unlink((root + "/index.html").c_str());
  int album_editors = 0;
  bool first_gone = false;  // the second editor is a fresh one
  script_t script;
  script.on<EditAlbumDialog>([&](EditAlbumDialog& d) {
    ++album_editors;
    d.signal_unrealize().connect([&first_gone]() { first_gone = true; });
    click(d, Gtk::RESPONSE_APPLY);
  });
  script.add([&]() { return first_gone && find_window<EditAlbumDialog>() != nullptr; },
             [&]() {
               ++album_editors;
               click(*find_window<EditAlbumDialog>(), Gtk::RESPONSE_CANCEL);
             });
  hub.items()[0].list_button.clicked();
  EXPECT_TRUE(script.done());
  EXPECT_EQ(album_editors, 2);
  EXPECT_TRUE(guitest::exists(root + "/index.html"));  // rebuilt after APPLY

  bool book_editable = false;
  script.on<BestBookDialog>([&](BestBookDialog& d) {
    book_editable = d.get_widget_for_response(Gtk::RESPONSE_APPLY) != nullptr;
    click(d, Gtk::RESPONSE_CANCEL);
  });
  hub.items()[2].list_button.clicked();
  EXPECT_TRUE(book_editable);

  bool best_editable = false;
  script.on<GoodAlbumDialog>([&](GoodAlbumDialog& d) {
    best_editable = d.get_widget_for_response(Gtk::RESPONSE_APPLY) != nullptr;
    click(d, Gtk::RESPONSE_CANCEL);
  });
  hub.items()[3].list_button.clicked();
  EXPECT_TRUE(best_editable);

  std::string nested_title;
  script.add(
      [&hub]() {
        for (Gtk::Window* w : Gtk::Window::list_toplevels()) {
          auto* d = dynamic_cast<EditBookDialog*>(w);
          if (d && d != &hub && d->get_visible()) return true;
        }
        return false;
      },
      [&hub, &nested_title]() {
        for (Gtk::Window* w : Gtk::Window::list_toplevels()) {
          auto* d = dynamic_cast<EditBookDialog*>(w);
          if (d && d != &hub && d->get_visible()) {
            nested_title = d->m_title_entry.get_text();
            click(*d, Gtk::RESPONSE_CANCEL);
          }
        }
      });
  hub.items()[1].list_button.clicked();
  EXPECT_EQ(nested_title, "Nested");
  EXPECT_TRUE(script.done());
}

}  // namespace
