// What a screen reader hears of the windows: every control has a name,
// a picture's button its file's; each control of a row tells its row; the
// inert judgement and book marks of the read-only albums are told by the
// photo's button.
#include <atk/atk.h>
#include <gtkmm/entry.h>
#include <gtkmm/textview.h>

#include <map>
#include <set>

#include "album/gui/bestbook.h"
#include "album/gui/editalbum.h"
#include "album/gui/editbook.h"
#include "album/gui/globaloption.h"
#include "album/gui/goodalbum.h"
#include "album/gui/makealbum.h"
#include "album/gui/makebook.h"
#include "album/gui/tests/album_fixture.h"
#include "album/gui/viewalbum.h"
#include "album/gui/viewbook.h"

namespace {

using guitest::write_file;

struct heard_t {
  std::string name, description;
};

heard_t heard(Gtk::Widget& w) {
  AtkObject* accessible = gtk_widget_get_accessible(w.gobj());
  const char* name = atk_object_get_name(accessible);
  const char* description = atk_object_get_description(accessible);
  return {name ? name : "", description ? description : ""};
}

// The controls shown below w (a window not yet shown itself): buttons of
// every kind, entries and spin buttons, text views.
void controls(Gtk::Widget& w, std::vector<Gtk::Widget*>& out) {
  if (dynamic_cast<Gtk::Button*>(&w) || dynamic_cast<Gtk::Entry*>(&w) ||
      dynamic_cast<Gtk::TextView*>(&w)) {
    out.push_back(&w);
    return;  // a button's label is the button's
  }
  if (auto* container = dynamic_cast<Gtk::Container*>(&w))
    for (Gtk::Widget* child : container->get_children())
      if (child->get_visible()) controls(*child, out);
}

// Every visible control of window has a name; the names of those that
// lack one, by their type.
std::vector<std::string> nameless(Gtk::Window& window) {
  std::vector<Gtk::Widget*> found;
  controls(window, found);
  std::vector<std::string> out;
  for (Gtk::Widget* w : found)
    if (heard(*w).name.empty()) out.push_back(G_OBJECT_TYPE_NAME(w->gobj()));
  return out;
}

// Every control below table is named or described by one of names; the
// controls that are not.
std::vector<std::string> out_of_row(Gtk::Table& table, const std::set<std::string>& names) {
  std::vector<Gtk::Widget*> found;
  controls(table, found);
  std::vector<std::string> out;
  for (Gtk::Widget* w : found) {
    const heard_t h = heard(*w);
    if (!names.count(h.name) && !names.count(h.description)) out.push_back(h.name);
  }
  return out;
}

class Spoken : public guitest::album_fixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(make_album("2024"));
    const std::string dir = album_dir("2024");
    write_file(dir + "/txt/good.txt", "b.jpg\r\n");
    write_file(dir + "/txt/fail.txt", "a.jpg\r\n");
    write_file(dir + "/txt/print.txt", "b.jpg\r\n");
    write_file(dir + "/txt/sale.txt", "b.jpg\r\n");
    guitest::make_dirs(root + "/_Best/txt");
    write_file(root + "/_Best/txt/head.txt", "Best\r\nBest\r\n");
  }
  const std::set<std::string> files{"a.jpg", "b.jpg", "c.mp4", "d.wav", "e.txt"};
  const tavolin::path_t at{"", root, "2024"};
};

TEST_F(Spoken, EditorControlsAreNamedAndTellTheirPhoto) {
  tavolin::EditAlbumDialog dialog(parent, at, program.dir, decoded);
  EXPECT_EQ(nameless(dialog), std::vector<std::string>());
  EXPECT_EQ(out_of_row(dialog.table(), files), std::vector<std::string>());
  auto& row = dialog.items()[1];
  EXPECT_EQ(heard(row.button).name, "b.jpg");
  EXPECT_EQ(heard(row.good).name, "Good");
  EXPECT_EQ(heard(row.good).description, "b.jpg");
  EXPECT_EQ(heard(row.comment_view).name, "Comment");
  EXPECT_EQ(heard(row.angle).name, "Rotate");
  EXPECT_EQ(heard(row.books.toggle[3]).name, "Sale");
  EXPECT_EQ(heard(dialog.private_row().check).name, "Private");
  EXPECT_EQ(heard(dialog.comments().head_view).name, "Head comment");
}

// Where the judgement and the book toggles are inert and out of the
// keyboard's reach, the photo's button tells them.
TEST_F(Spoken, ReadOnlyAlbumTellsTheJudgementAndMarksByThePhoto) {
  tavolin::ViewAlbumDialog dialog(parent, at, program.dir, decoded);
  EXPECT_EQ(nameless(dialog), std::vector<std::string>());
  EXPECT_EQ(out_of_row(dialog.table(), files), std::vector<std::string>());
  std::map<std::string, std::string> told;
  for (auto& row : dialog.items()) told[heard(row.button).name] = heard(row.button).description;
  EXPECT_EQ(told, (std::map<std::string, std::string>{{"a.jpg", "Fail"},
                                                      {"b.jpg", "Good, Sale, Print"},
                                                      {"c.mp4", "Subtle"},
                                                      {"d.wav", "Subtle"},
                                                      {"e.txt", "Subtle"}}));
}

TEST_F(Spoken, BestAlbumAndBookRowsTellTheirPhotos) {
  {
    const tavolin::path_t best_dir("", root, "_Best");
    tavolin::GoodAlbumDialog best(parent, best_dir, program.dir, decoded, false);
    ASSERT_EQ(best.items().size(), 1u);
    EXPECT_EQ(nameless(best), std::vector<std::string>());
    EXPECT_EQ(out_of_row(best.table(), {"b.jpg"}), std::vector<std::string>());
    EXPECT_EQ(heard(best.items()[0].button).description, "Sale, Print");
  }
  guitest::make_dirs(root + "/_SaleBook/txt");
  write_file(root + "/_SaleBook/txt/head.txt", "Sale\r\nSale\r\n");
  const tavolin::path_t book("", root, "_SaleBook");
  tavolin::BestBookDialog sale(parent, book, program.dir, decoded, tavolin::E_BESTNAME_SALE, true);
  ASSERT_EQ(sale.items().size(), 1u);
  EXPECT_EQ(nameless(sale), std::vector<std::string>());
  EXPECT_EQ(heard(sale.items()[0].button).name, "b.jpg");
}

TEST_F(Spoken, HubAndBrowserRowsTellTheirDirectory) {
  const std::string program_file = "tavolin";
  tavolin::EditBookDialog hub(parent, tavolin::path_t("", root, ""), program.dir, program_file,
                              decoded);
  EXPECT_EQ(nameless(hub), std::vector<std::string>());
  EXPECT_EQ(out_of_row(hub.table(), {"2024", "_Best"}), std::vector<std::string>());
  auto& row = hub.items()[1];
  ASSERT_EQ(row.name, "2024");
  EXPECT_EQ(heard(row.private_check).name, "Private");
  EXPECT_EQ(heard(row.name_entry).name, "Name");
  EXPECT_EQ(heard(row.list_button).name, "Open");
  EXPECT_EQ(heard(row.remove_button).description, "2024");
  EXPECT_EQ(heard(hub.m_title_entry).name, "Title");

  tavolin::ViewBookDialog browser(parent, tavolin::path_t("", root, ""), program.dir, decoded);
  EXPECT_EQ(nameless(browser), std::vector<std::string>());
  EXPECT_EQ(out_of_row(browser.table(), {"2024", "_Best"}), std::vector<std::string>());
}

// The new-album dialog's six files of a card: each picture's button is
// heard by its file.
TEST_F(Spoken, NewAlbumFilesAreNamedByTheirFiles) {
  const std::string card = scratch / "card";
  guitest::make_dirs(card);
  const std::string original = album_dir("2024") + "/original/";
  for (const char* f : {"a.jpg", "b.jpg", "c.mp4", "d.wav"})
    std::filesystem::copy_file(original + f, card + "/" + f);
  std::filesystem::copy_file(original + "a.jpg", card + "/f.jpg");
  std::filesystem::copy_file(original + "b.jpg", card + "/g.jpg");
  const std::string program_file = "tavolin";
  tavolin::MakeAlbumDialog dialog(parent, card, root, program_file);
  dialog.m_update_button.clicked();
  ASSERT_EQ(dialog.items().size(), 6u);
  EXPECT_EQ(nameless(dialog), std::vector<std::string>());
  std::set<std::string> names;
  for (auto& row : dialog.items()) names.insert(heard(row.select_button).name);
  EXPECT_EQ(names, (std::set<std::string>{"a.jpg", "b.jpg", "c.mp4", "d.wav", "f.jpg", "g.jpg"}));
  EXPECT_EQ(heard(dialog.items()[0].angle_spin).description, "a.jpg");
  EXPECT_EQ(heard(dialog.m_from_entry).name, "Source");
}

// Each control of the option dialog has a name of its own: the two
// Browse buttons name their folders, the two spin buttons of a size what
// each sets.
TEST_F(Spoken, OptionAndNewCollectionEntriesAreNamedByTheirCaptions) {
  tavolin::GlobalOptionDialog options(parent, program.dir.c_str(), "tavolin");
  EXPECT_EQ(nameless(options), std::vector<std::string>());
  EXPECT_EQ(heard(options.album_entry()).name, "Album root");
  std::vector<Gtk::Widget*> found;
  controls(options, found);
  std::map<std::string, int> names;
  for (Gtk::Widget* w : found) ++names[heard(*w).name];
  for (const auto& [name, count] : names) EXPECT_EQ(count, 1) << name;
  for (const char* name : {"Browse, Import directory", "Browse, Album root", "Shrink size, width",
                           "Shrink size, height", "Play size, width", "Play size, height"})
    EXPECT_EQ(names.count(name), 1u) << name;
  const tavolin::path_t here("", root, "");
  tavolin::MakeBookDialog book(parent, here);
  EXPECT_EQ(nameless(book), std::vector<std::string>());
  EXPECT_EQ(heard(book.m_name_entry).name, "Book name");
}

}  // namespace
