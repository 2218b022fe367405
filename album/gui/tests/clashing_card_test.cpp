// A card holding two movies of one name without extension, two photos of
// one and a phone's live photo, through the hub's new-album road: the
// picker shows each movie's own picture, the album is made of every file
// but the later of each pair and listed, and the box names those two.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "album/engine/tests/photo_gen.h"
#include "album/gui/editbook.h"
#include "album/gui/makealbum.h"
#include "album/gui/tests/collection_gui_test.h"
#include "utility/catalog/tavolin_messages.h"
#include "utility/testsupport/gtest.h"

namespace {

using namespace tavolin;
using collectiontest::click;
using collectiontest::CollectionTest;
using collectiontest::script_t;
using guitest::exists;
using guitest::read_file;

// The colour at the middle of a row's picture.
struct rgb_t {
  int r, g, b;
};
rgb_t middle(const MakeAlbumDialog::item_t& row) {
  const Glib::RefPtr<const Gdk::Pixbuf> pixbuf = row.picture.get_pixbuf();
  if (!pixbuf) return {-1, -1, -1};
  const guint8* p = pixbuf->get_pixels() + pixbuf->get_height() / 2 * pixbuf->get_rowstride() +
                    pixbuf->get_width() / 2 * pixbuf->get_n_channels();
  return {p[0], p[1], p[2]};
}

TEST_F(CollectionTest, ClashingCardMakesTheAlbumOfAllButTheLaterOfEachPair) {
  REQUIRE_PROGRAM("ffmpeg");
  const std::map<std::string, std::string> movies{
      {"CLIP.MOV", "red"}, {"CLIP.MP4", "blue"}, {"IMG_0005.MOV", "green"}};
  for (const auto& movie : movies)
    ASSERT_TRUE(phototest::run("ffmpeg -loglevel error -y -f lavfi -i color=c=" + movie.second +
                               ":duration=1:size=160x120:rate=5 -c:v mjpeg '" + card + "/" +
                               movie.first + "'"));
  const char* const photos[] = {"IMG_0005.JPG", "IMG_0007.JPG", "IMG_0007.jpg", "IMG_0009.JPG"};
  uint32_t seed = 5;
  for (const char* photo : photos)
    ASSERT_TRUE(phototest::write_photo(card + "/" + photo, 320, 240, seed++));

  EditBookDialog hub(parent, path_t("", root, ""), prog.dir, program_file, decoded);
  std::map<std::string, rgb_t> shown;
  std::vector<std::string> texts;
  script_t script;
  script.on<EditBookDialog>([](EditBookDialog& h) { h.response(EDITBOOK_NEW_ALBUM); });
  script.on<MakeAlbumDialog>([&shown](MakeAlbumDialog& d) {
    d.m_update_button.clicked();
    for (const MakeAlbumDialog::item_t& row : d.items()) shown[*row.name] = middle(row);
    d.m_to_entry.set_text("trip");
    d.m_comments.title_entry.set_text("Trip");
    click(d, Gtk::RESPONSE_OK);
  });
  script.answer_box(Gtk::RESPONSE_OK, &texts);
  EXPECT_EQ(hub.run(), EDITBOOK_NEW_ALBUM);
  guitest::pump();
  EXPECT_TRUE(script.done());

  // Each movie's own picture, whatever other movie has its name.
  ASSERT_EQ(shown.size(), 7u);
  EXPECT_GT(shown["CLIP.MOV"].r, 200);
  EXPECT_LT(shown["CLIP.MOV"].b, 60);
  EXPECT_GT(shown["CLIP.MP4"].b, 200);
  EXPECT_LT(shown["CLIP.MP4"].r, 60);
  EXPECT_GT(shown["IMG_0005.MOV"].g, 100);
  EXPECT_LT(shown["IMG_0005.MOV"].r, 60);

  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].rfind(msg(MSG_ERROR_ALBUM_FAILED), 0), 0u) << texts[0];
  EXPECT_NE(texts[0].find("\nCLIP.MP4: not imported: its movie would have the same name as "
                          "CLIP.MOV's.\nIMG_0007.jpg: not imported: its zoom pages would have "
                          "the same names as IMG_0007.JPG's.\n"),
            std::string::npos)
      << texts[0];
  // The engine's tests check the album itself; here, that it was made.
  EXPECT_TRUE(exists(root + "/trip/movie0/CLIP.mp4"));
  for (const char* name : {"CLIP.MP4", "IMG_0007.jpg"})
    EXPECT_FALSE(exists(root + "/trip/original/" + name)) << name;
  // Listed on the collection's page and in the hub.
  EXPECT_NE(read_file(root + "/index.html").find("trip/index.html"), std::string::npos);
  ASSERT_EQ(hub.items().size(), 1u);
  EXPECT_EQ(hub.items()[0].name, "trip");
}

}  // namespace
