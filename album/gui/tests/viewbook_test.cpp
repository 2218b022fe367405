// The read-only book browser and the one-book dialog, and the make-book
// dialog: what they show, and that the read-only ones change nothing.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "album/engine/book.h"
#include "album/engine/collectionedit.h"
#include "album/engine/makealbum.h"
#include "album/engine/tests/photo_gen.h"
#include "album/engine/thumbnail.h"
#include "album/gui/bestbook.h"
#include "album/gui/makebook.h"
#include "album/gui/tests/collection_gui_test.h"
#include "album/gui/viewalbum.h"
#include "album/gui/viewbook.h"

namespace {

using namespace tavolin;
using collectiontest::click;
using collectiontest::CollectionTest;
using collectiontest::script_t;
using guitest::exists;
using guitest::read_file;

// root: txt, 2024trip (album, photo p.jpg in the print list), _PrintBook,
// notes (a collection), nocomments (no "txt").
class Books : public CollectionTest {
 protected:
  // Builds a root collection holding an album, a print book, a collection with no photos and a
  // directory with only an original folder.
  void SetUp() override {
    CollectionTest::SetUp();
    // Writes one 320x240 photo on the card. The album below is made from it.
    ASSERT_TRUE(phototest::write_photo(card + "/p.jpg", 320, 240, 2));
    std::ostringstream log;
    const path_t album("", root, "2024trip");
    ASSERT_TRUE(make_album_dir(path_t("", root, ""), "Root", "", "", false, log));
    // The three-line head comment lets the browser test check that its row shows only the first
    // two lines.
    ASSERT_TRUE(make_album_dir(album, "Trip", "one\ntwo\nthree", "", false, log));
    // Four progress signals, unconnected, for the engine calls that report progress.
    sigc::signal<void, double> s[4];
    ASSERT_TRUE(
        makealbumwithrotate(card, {files_t("p.jpg", 0)}, album, s[0], s[1], s[2], s[3], log))
        << log.str();
    // Listing p.jpg in print.txt puts the photo in the print book. CRLF matches what the engine
    // writes.
    guitest::write_file(root + "/2024trip/txt/print.txt", "p.jpg\r\n");
    guitest::write_file(root + "/2024trip/txt/p.txt", "a comment\r\n");
    ASSERT_TRUE(make_album_dir(path_t("", root, "_PrintBook"), "Prints", "", "", false, log));
    // Builds the book's page after the list is in place, so the page can include p.jpg.
    ASSERT_TRUE(makebestbookhtml(path_t("", root, "_PrintBook"), E_BESTNAME_PRINT, s[0], s[1]));
    ASSERT_TRUE(make_album_dir(path_t("", root, "notes"), "Notes", "", "", false, log));
    // An original directory with no txt directory is a fourth entry. It does not appear among the
    // browser's three rows.
    guitest::make_dirs(root + "/nocomments/original");
  }
};

// Checks the browser's rows, their cells and what each button opens. The snapshot taken before and
// the one taken after prove that no file changed.
TEST_F(Books, BrowserListsRowsAndOpensThemWithoutWritingAnything) {
  // A snapshot of the whole tree, compared at the end after every dialog has closed.
  const auto before = collectiontest::snapshot(root);
  {
    ViewBookDialog browser(parent, path_t("", root, ""), prog.dir, decoded);
    EXPECT_EQ(browser.title_label().get_text(), "Root");
    // Three rows, not four: nocomments gets none. The order is notes, _PrintBook, 2024trip, so
    // names do not run in plain ascending byte order.
    ASSERT_EQ(browser.items().size(), 3u);
    EXPECT_EQ(browser.items()[0].name, "notes");
    EXPECT_EQ(browser.items()[1].name, "_PrintBook");
    EXPECT_EQ(browser.items()[2].name, "2024trip");
    // notes is not listed, so its open button carries msg(2) and not the label the listed rows
    // show.
    EXPECT_FALSE(browser.items()[0].listed);
    EXPECT_EQ(guitest::button_text(browser.items()[0].open_button), msg(2));
    EXPECT_TRUE(browser.items()[2].listed);
    EXPECT_EQ(guitest::button_text(browser.items()[2].view_button), msg(42));
    // The album has one photo, so its count reads +1.
    EXPECT_EQ(browser.items()[2].count_label.get_text(), "+1");
    // Only the first two of the three head-comment lines show in the row.
    EXPECT_EQ(browser.items()[2].comment_label.get_text(), "one\ntwo");
    guitest::cells_t cells;  // each row once in its table row; no viewer for notes
    for (guint i = 0; i < 3; ++i) {
      auto& row = browser.items()[i];
      cells.insert({{&row.name_label, 0, i},
                    {&row.open_button, 2, i},
                    {&row.count_label, 4, i},
                    {&row.title_label, 5, i},
                    {&row.comment_label, 6, i}});
      // Only the book and album rows hold a view button in column 3; the notes row has no viewer
      // cell.
      if (i > 0) cells.insert({&row.view_button, 3, i});
    }
    auto& names = browser.items()[0].name_label;
    // Every widget sits in the expected column and row of the shared table, and nothing else is in
    // it.
    EXPECT_EQ(guitest::table_cells(*dynamic_cast<Gtk::Table*>(names.get_parent())), cells);

    // The book row opens the one-book dialog read-only, the collection row
    // a nested browser; each only has OK.
    script_t script;
    // The script answers the dialog that opens next: a read-only one-book dialog with no Apply
    // button, inert controls and one row for p.jpg.
    script.on<BestBookDialog>([](BestBookDialog& book) {
      EXPECT_EQ(book.get_widget_for_response(Gtk::RESPONSE_APPLY), nullptr);
      EXPECT_FALSE(book.private_row().check.get_sensitive());
      EXPECT_FALSE(book.comments().title_entry.get_editable());
      ASSERT_EQ(book.items().size(), 1u);
      // The caption is relative to the book directory, hence the leading ../ before the album
      // name.
      EXPECT_EQ(book.items()[0].caption, "../2024trip/p.jpg");
      EXPECT_EQ(book.items()[0].comment, "a comment\r\n");
      EXPECT_TRUE(book.items()[0].books.toggle[4].get_active());
      EXPECT_FALSE(book.items()[0].books.toggle[0].get_active());
      // The fifth book toggle shows its state but cannot be changed.
      EXPECT_FALSE(book.items()[0].books.toggle[4].get_sensitive());
      // Typing into the title and pressing OK must still write nothing; the snapshot at the end
      // checks this.
      book.comments().title_entry.set_text("changed");
      click(book, Gtk::RESPONSE_OK);
    });
    browser.items()[1].open_button.clicked();
    EXPECT_TRUE(script.done());
    script_t nested;
    std::string nested_title;
    // Finds a visible browser window other than the outer one, that is, the nested browser opened
    // for notes.
    const auto inner = [&browser]() -> ViewBookDialog* {
      for (Gtk::Window* w : Gtk::Window::list_toplevels()) {
        auto* d = dynamic_cast<ViewBookDialog*>(w);
        if (d && d != &browser && d->get_visible()) return d;
      }
      return nullptr;
    };
    // Waits until the nested browser appears, records its title and closes it with OK.
    nested.add([&]() { return inner() != nullptr; },
               [&]() {
                 nested_title = inner()->title_label().get_text();
                 click(*inner(), Gtk::RESPONSE_OK);
               });
    // Opening notes makes a nested ViewBookDialog, whose title comes from notes' head text,
    // "Notes".
    browser.items()[0].open_button.clicked();
    EXPECT_EQ(nested_title, "Notes");
    bool album_seen = false;
    // The album row must open the read-only album dialog. The handler records that it appeared and
    // closes it.
    nested.on<ViewAlbumDialog>([&album_seen](ViewAlbumDialog& album) {
      album_seen = true;
      click(album, Gtk::RESPONSE_OK);
    });
    browser.items()[2].open_button.clicked();
    EXPECT_TRUE(album_seen);

    // The viewer on the book: no size directory there, so the list file.
    g_global.view_size = 3;
    browser.items()[1].view_button.clicked();
    // The viewer is started outside this process, so the test pumps events until the arguments
    // file appears.
    ASSERT_TRUE(guitest::pump_until([&]() { return exists(prog.args_file()); }));
    EXPECT_EQ(guitest::lines(read_file(prog.args_file())),
              (std::vector<std::string>{"-Ssize3", "-C" + root, "-F_PrintBook/txt/list.txt"}));
  }
  // The browser is destroyed by the closing brace before this line, so even its teardown wrote
  // nothing.
  EXPECT_EQ(collectiontest::snapshot(root), before);
}

// A book's rows run album by album (names descending), each album's files
// in name order, each once in its own cells and showing its own picture.
TEST_F(Books, BookRowsRunByAlbumThenNameOnceEachWithTheirPictures) {
  // Two more photos, one landscape and one portrait, go into an older album.
  ASSERT_TRUE(phototest::write_photo(card + "/q.jpg", 320, 240, 3));
  ASSERT_TRUE(phototest::write_photo(card + "/r.jpg", 240, 320, 4));
  std::ostringstream log;
  const path_t older("", root, "2023old");
  sigc::signal<void, double> s[4];
  ASSERT_TRUE(make_album_dir(older, "Old", "", "", false, log) &&
              makealbumwithrotate(card, {files_t("q.jpg", 0), files_t("r.jpg", 0)}, older, s[0],
                                  s[1], s[2], s[3], log));
  // print.txt lists r before q, yet the rows come out q then r, because the book sorts each
  // album's files by name.
  guitest::write_file(root + "/2023old/txt/print.txt", "r.jpg\r\nq.jpg\r\n");
  // Two items per table line: rows 0 and 1 share a line, and row 2 starts the next.
  g_global.horizontal_items = 2;
  BestBookDialog book(parent, path_t("", root, "_PrintBook"), prog.dir, decoded, E_BESTNAME_PRINT,
                      false);
  auto& rows = book.items();
  ASSERT_EQ(rows.size(), 3u);
  // 2024trip sorts before 2023old because albums run in descending name order, and both rows from
  // 2023old follow it.
  const path_t at[] = {path_t("", root, "2024trip"), older, older};
  const std::string names[] = {"p.jpg", "q.jpg", "r.jpg"};
  guitest::cells_t cells;
  for (unsigned i = 0; i < 3; ++i) {
    EXPECT_EQ(rows[i].caption, "../" + at[i].album + "/" + names[i]);
    // Each item takes five cells down a column: i=0 sits at column 0, row 0; i=1 at column 1, row
    // 0; i=2 at column 0, row 5.
    guitest::add_cells(cells, i % 2, 5 * (i / 2),
                       {&rows[i].button, &rows[i].caption_label, &rows[i].comment_view,
                        &rows[i].books.box, &rows[i].info_label});
  }
  EXPECT_EQ(guitest::table_cells(*dynamic_cast<Gtk::Table*>(rows[0].button.get_parent())), cells);
  book.show();
  guitest::pump();
  // After showing and pumping, each button must draw the thumbnail loaded at scale 1 for its own
  // file.
  for (unsigned i = 0; i < 3; ++i) {
    libgr::image2d_t p;
    ASSERT_TRUE(load_scaled_thumbnail(p, at[i], names[i], 1));
    EXPECT_TRUE(guitest::shows(book, rows[i].button, p)) << names[i];
  }
}

// An editable book dialog: Apply saves the title and private marker and rebuilds the page; an
// empty title is refused; bytes the locale cannot carry are still saved.
TEST_F(Books, EditableBookSavesItsTextsAndRebuildsItsPages) {
  const path_t book("", root, "_PrintBook");
  // Removing index.html first shows that Apply really writes the page again.
  unlink((root + "/_PrintBook/index.html").c_str());
  BestBookDialog dialog(parent, book, prog.dir, decoded, E_BESTNAME_PRINT, true);
  EXPECT_EQ(dialog.comments().title_entry.get_text(), "Prints");
  dialog.comments().title_entry.set_text("Prints 2");
  dialog.private_row().check.set_active(true);
  // Apply writes the texts without closing the dialog.
  dialog.response(Gtk::RESPONSE_APPLY);
  guitest::pump();
  // The title is stored twice, on two CRLF lines, with no comment lines after it.
  EXPECT_EQ(read_file(root + "/_PrintBook/txt/head.txt"), "Prints 2\r\nPrints 2\r\n");
  // The private check creates the secret.txt marker.
  EXPECT_TRUE(exists(root + "/_PrintBook/txt/secret.txt"));
  EXPECT_NE(read_file(root + "/_PrintBook/index.html").find("p.jpg"), std::string::npos);

  // An empty title is refused with its message, held back from run() with
  // the focus on the title; the marker and the pages still follow.
  std::vector<std::string> texts;
  script_t script;
  // Answers the one message box expected, collecting its text.
  script.answer_box(Gtk::RESPONSE_OK, &texts);
  dialog.comments().title_entry.set_text("");
  dialog.private_row().check.set_active(false);
  int answered = 0;
  // Connected with false, so it runs before the default handler; a count of 0 shows the OK
  // response never went through.
  dialog.signal_response().connect([&answered](int) { ++answered; }, false);
  dialog.response(Gtk::RESPONSE_OK);
  EXPECT_EQ(texts, std::vector<std::string>{msg(26)});
  EXPECT_EQ(answered, 0);
  EXPECT_EQ(dialog.get_focus(), &dialog.comments().title_entry);
  EXPECT_EQ(read_file(root + "/_PrintBook/txt/head.txt"), "Prints 2\r\nPrints 2\r\n");
  // The refused title leaves head.txt as it was, yet unchecking private still removed the marker.
  EXPECT_FALSE(exists(root + "/_PrintBook/txt/secret.txt"));

  // A comment the locale cannot carry is saved as its UTF-8 bytes, without
  // an error box.
  texts.clear();
  script.answer_box(Gtk::RESPONSE_OK, &texts);
  {
    // Under the C locale, é cannot be converted. The guard restores the locale when this block
    // ends.
    guitest::c_locale_guard c;
    dialog.comments().title_entry.set_text("Prints 3");
    dialog.comments().head_view.get_buffer()->set_text("Caf\xc3\xa9");
    dialog.response(Gtk::RESPONSE_APPLY);
  }
  guitest::pump();
  // No box appeared, and head.txt gets the raw UTF-8 bytes followed by CRLF.
  EXPECT_TRUE(texts.empty());
  EXPECT_EQ(read_file(root + "/_PrintBook/txt/head.txt"),
            "Prints 3\r\nPrints 3\r\nCaf\xc3\xa9\r\n");
}

// The make-book dialog: it suggests a title, creates the directory, texts and pages, and refuses
// bad input.
TEST_F(Books, MakeBookCreatesTheCollectionAndBothPages) {
  // Kept in a named local because the dialog holds a reference to it.
  const path_t parent_dir("", root, "");  // the dialog keeps a reference
  MakeBookDialog dialog(parent, parent_dir);
  dialog.m_name_entry.set_text("notes");
  // For an existing name, button_update fills in that collection's title, "Notes".
  dialog.button_update(nullptr);
  EXPECT_EQ(dialog.m_title_entry.get_text(), "Notes");
  dialog.m_name_entry.set_text("2025");
  dialog.button_update(nullptr);
  dialog.m_title_entry.set_text("Year 2025");
  dialog.m_private_check.set_active(true);
  // OK creates 2025 with its head text, private marker and its own page.
  dialog.response(Gtk::RESPONSE_OK);
  EXPECT_EQ(dialog.m_title, "Year 2025");
  EXPECT_EQ(read_file(root + "/2025/txt/head.txt"), "Year 2025\r\nYear 2025\r\n");
  EXPECT_TRUE(exists(root + "/2025/txt/secret.txt"));
  EXPECT_TRUE(exists(root + "/2025/index.html"));
  // Private directories stay off the parent's page.
  EXPECT_EQ(read_file(root + "/index.html").find("2025/"), std::string::npos);

  // An empty title, and a name that leads out of the collection, are
  // refused before anything is written, the keyboard on what to mend.
  // Each answer is held back from run(), which keeps the dialog open.
  std::vector<std::string> texts;
  script_t script;
  script.answer_box(Gtk::RESPONSE_OK, &texts);
  // Two boxes are expected: one for the empty title, one for the bad name.
  script.answer_box(Gtk::RESPONSE_OK, &texts);
  int answered = 0;
  dialog.signal_response().connect([&answered](int) { ++answered; }, false);
  dialog.m_name_entry.set_text("2026");
  dialog.m_title_entry.set_text("");
  dialog.response(Gtk::RESPONSE_OK);
  // The empty title stops the dialog before 2026 is created.
  EXPECT_FALSE(exists(root + "/2026"));
  dialog.m_name_entry.set_text("../x");
  dialog.m_title_entry.set_text("X");
  dialog.response(Gtk::RESPONSE_APPLY);
  // The second text joins msg(69) with a line naming the rejected entry and the reason it was
  // refused.
  EXPECT_EQ(texts,
            (std::vector<std::string>{
                msg(26), msg(69) + "\n../x: refused, not an entry name: it holds a \"/\"."}));
  // After the name box, the keyboard focus is on the name entry.
  EXPECT_TRUE(dialog.m_name_entry.is_focus());
  EXPECT_EQ(answered, 0);
  EXPECT_FALSE(exists(dir / "x"));
}

}  // namespace
