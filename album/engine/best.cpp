/*
 * Writes the pages of a collection's best album by gathering the good photos, movies and sounds of
 * every album in it. makebesthtml checks the collection and the target folder, loads or creates
 * the title and comments, loads each album's lists, writes the viewer list file, then the index
 * page and the list page through write_best_page, and last the count file. A single
 * gathered_items_t serves both pages. Its cache judges each original file once and logs any item
 * it leaves out, and the index page's writers count the photos, movies and sounds. Each page
 * reports progress per album on its own signal.
 */
#include "album/engine/best.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <iostream>
#include <vector>

#include "album/engine/comment.h"
#include "album/engine/entryname.h"
#include "album/engine/exif.h"
#include "album/engine/ffmpeg.h"
#include "album/engine/global.h"
#include "album/engine/html.h"
#include "album/engine/safefile.h"
#include "album/engine/scan.h"
#include "album/engine/shrink.h"
#include "album/engine/util.h"
#include "utility/catalog/tavolin_messages.h"
#include "utility/futil.h"
#include "utility/message.h"

namespace tavolin {

namespace {

// The last component of dir as libutils::split names it (name and
// extension); trailing slashes do not count as a component.
std::string lastcomponent(std::string dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  // Trailing slashes are stripped first, but a lone "/" is kept; "/photos/trip/" is split as
  // "/photos/trip".
  libutils::splitpath_t parts;
  libutils::split(parts, dir.c_str());
  return std::string(parts.name) + parts.ext;
}

}  // namespace

// Root and middle only, with album dropped: the folder that holds the album or book.
std::string collectiondir(const path_t& path) {
  std::string dir = path.root;
  joinpath(dir, path.middle);
  return dir;
}

void loadbooktitle(const path_t& book, const std::string& collection, std::string& title,
                   std::list<std::string>& head, std::list<std::string>& last, std::ostream& log) {
  std::string headtext, lasttext;
  loadowntexts(book, title, headtext, lasttext);
  head = commentlines(headtext);
  last = commentlines(lasttext);
  // A stored title is kept as it is. Otherwise a title is built from the collection's last path
  // component and a catalog message, then written back with the unchanged head and last texts so
  // later runs read it.
  if (!title.empty()) return;
  title = lastcomponent(collection) + " " + plimlib::getmsg(MSG_BEST_PHOTOS);
  savecommenttxt(book, title, headtext, lasttext, log);
}

// Writes two CR LF lines per directory, "-C" followed by the directory and "-@" followed by the
// list file inside its txt directory, so each listed album points at one of its own list files.
bool writeviewerlist(const std::string& file, const std::list<std::string>& dirs,
                     const std::string& listname, std::ostream& log) {
  libutils::replacing_ofstream out;
  if (!openpage(out, file)) {
    // errno is read at once, before later calls can change it.
    const int err = errno;
    return libutils::fail_to(log, file, ": can't write open, ", std::strerror(err));
  }
  for (const std::string& dir : dirs)
    out << "-C" << dir << "\r\n-@" << below(txt_dir, listname) << "\r\n";
  return closepage(out, file, log);
}

bool opengenerated(libutils::replacing_ofstream& out, const std::string& file, std::ostream& log) {
  if (openpage(out, file)) return true;
  const int err = errno;
  return libutils::fail_to(log, file, ": open error, ", std::strerror(err));
}

// m_book is the book's full path, used at the start of every left-out message.
gathered_items_t::gathered_items_t(bool blank_border, std::ostream& log, const path_t& book)
    : m_blank_border(blank_border), m_log(log) {
  book.make(m_book);
}

const gathered_items_t::media_t& gathered_items_t::media(const album_t& album,
                                                         const std::string& reldir,
                                                         const std::string& name) {
  std::string original;
  album.path.make(original, original_dir, name);
  // The cache is keyed by the full original path, so a file met by both the index and the list
  // page is judged and logged once. The reference returned into the std::map stays valid across
  // later insertions.
  auto found = m_media.find(original);
  if (found != m_media.end()) return found->second;
  media_t& m = m_media[original];
  // The entry is inserted before this check, so a missing file is cached too and its record is
  // returned again without a message.
  if (!stat_succeeds(original)) return m;  // a list may outlive a removed file
  if (is_movie_name(name)) {
    std::string why;
    // getffshrinklevel fills level, size, duration and stream; a non-empty why means the movie
    // could not be identified.
    m.level = getffshrinklevel(album.path, original_dir, name, m.size, m.duration, m.stream, &why);
    // As on the album pages: a movie is shown once its levels are made.
    if (!why.empty())
      m.why = "the movie cannot be identified: " + why;
    else if (!movie_is_made(album.path, name, m.level))
      m.why = "its movie levels are not made";
  } else if (is_photo_name(name)) {
    // As on the album pages: a photo is shown once its thumbnail exists,
    // and no level of it is anything but a file.
    if (stat_succeeds(file_in(album.path, thumb_dir, name))) {
      m.level = getshrinklevel(original);
      const std::string held = level_not_a_file(album.path, name, m.level);
      if (!held.empty()) m.why = held + " is not a regular file";
    } else {
      m.why = "its thumbnail is missing";
    }
  }
  // A sound file passes as soon as its original exists, because no branch records a reason for it.
  m.present = m.why.empty();
  if (!m.present) {
    // m_short makes makebesthtml return false even when every page was written.
    m_short = true;
    libutils::fail_to(m_log, m_book, ": ", below(reldir, name), " left out, ", m.why);
  }
  return m;
}

bool gathered_items_t::index_item(std::ostream& out, const album_t& album,
                                  const std::string& reldir, const std::string& name,
                                  const std::string& suffix, bool framed) {
  // The prefix leads out of the book folder into the album's folder, so reldir "trip" gives
  // "../trip/".
  const std::string prefix = "../" + html_url(reldir) + "/";
  const bool sound = is_sound_name(name), movie = is_movie_name(name);
  if (sound || movie || is_photo_name(name)) {
    const media_t& m = media(album, reldir, name);
    if (m.present) {
      // The label is HTML-escaped text, while hrefs go through html_url instead.
      out << "\t<li>" << html_text("../" + reldir + "/" + name) << suffix << "\n";
      if (sound)
        index_sound(out, album, prefix, name, framed);
      else if (movie && !index_movie(out, album, prefix, name, m, framed))
        return false;
      else if (!movie && !index_photo(out, album, prefix, name, m.level, framed))
        return false;
    }
  }
  // The paragraph break is written for every name, including names that are not media or are left
  // out.
  out << "\t<p>\n\n";
  return true;
}

void gathered_items_t::index_sound(std::ostream& out, const album_t& album,
                                   const std::string& prefix, const std::string& name,
                                   bool framed) {
  std::string file, duration, stream;
  album.path.make(file, original_dir, name);
  // duration and stream are filled by mpidentify, and its result is not checked here.
  mpidentify(file, duration, stream);
  out << "\t<br>\n\t";
  if (framed) out << frame_open;
  out << "<audio controls src=\"" << prefix << below(original_dir, html_url(name))
      << "\">\t</audio>";
  if (framed) out << frame_close;
  out << "\t<br clear=all>\n";
  out << "\t" << duration << ", " << stream << "\n\t<p>\n";
  ++sounds;
}

bool gathered_items_t::index_movie(std::ostream& out, const album_t& album,
                                   const std::string& prefix, const std::string& name,
                                   const media_t& movie, bool framed) {
  const unsigned long L = movie.level;
  const std::vector<std::string> dirs = movie_level_dirs(L);
  std::string duration = movie.duration, stream = movie.stream;
  // duration and stream are local copies, so anything writefflink does to them leaves the cached
  // media_t unchanged.
  if (!writefflink(out, album.path, prefix, dirs, moviepages1(name, L), moviepages2(name, L), name,
                   duration, stream))
    return false;
  out << "\t<br>\n\t";
  writevideo(out, prefix, dirs, L, movie.size, name, framed);
  std::list<std::string> lines = photocommentlines(album.path, name);
  writephotocomment(out, lines, 1);
  out << "\t<br clear=all>\n";
  out << "\t" << duration << ", " << stream << "\n\t<p>\n";
  ++movies;
  return true;
}

bool gathered_items_t::index_photo(std::ostream& out, const album_t& album,
                                   const std::string& prefix, const std::string& name,
                                   unsigned long L, bool framed) {
  const std::vector<std::string> dirs = size_level_dirs(L);
  const std::vector<std::string> pages = zoompages(name, L);
  const std::string url = html_url(name);
  if (!writelink(out, album.path, prefix, dirs, pages, name, L, m_log)) return false;
  out << "\t<br>";
  if (framed) out << frame_open;
  // With L = 0 there is no link. L = 1 links to the full-size file in dirs[0], and a higher L
  // links to zoom page pages[L - 2], so L = 3 uses pages[1]. The image comes from dirs[L], with
  // dirs[L - 1] as its 2x source.
  if (L > 0)
    out << "<a href=\"" << prefix
        << (L == 1 ? dirs[0] + "/" + url : below(html_dir, html_url(pages[L - 2]))) << "\">";
  out << "<IMG SRC=\"" << prefix << dirs[L] << "/" << url;
  if (L > 0)
    out << "\" SRCSET=\"" << prefix << dirs[L] << "/" << url << " 1x," << prefix << dirs[L - 1]
        << "/" << url << " 2x";
  out << "\" ALIGN=\"left\">";
  if (L > 0) out << "</a>";
  if (framed) out << frame_close;
  out << "\n";
  std::list<std::string> lines = photocommentlines(album.path, name);
  writephotocomment(out, lines, 1);
  out << "\t<br clear=all>\n";
  writeexif(out, album.path, original_dir, name, true);
  ++photos;
  return true;
}

// Unlike index_item, nothing is counted and a skipped item writes no output at all.
void gathered_items_t::list_item(std::ostream& out, const album_t& album, const std::string& reldir,
                                 const std::string& name, bool bordered) {
  const bool sound = is_sound_name(name), movie = is_movie_name(name);
  if (!sound && !movie && !is_photo_name(name)) return;
  const media_t& m = media(album, reldir, name);
  if (!m.present) return;
  const std::string prefix = "../" + html_url(reldir) + "/";
  if (movie) {
    list_movie(out, prefix, name, m, bordered);
  } else if (!sound) {
    list_photo(out, prefix, name, m.level, bordered);
  } else {
    if (bordered) out << frame_open;
    out << "<a href=\"" << prefix << below(original_dir, html_url(name)) << "\">" << html_text(name)
        << "</a>";
    if (bordered) out << frame_close;
    out << "\n";
  }
}

void gathered_items_t::list_movie(std::ostream& out, const std::string& prefix,
                                  const std::string& name, const media_t& movie, bool bordered) {
  // The link target comes from movielisttarget, which takes the level and the cached size.
  const unsigned long L = movie.level;
  const std::vector<std::string> dirs = movie_level_dirs(L);
  const std::string jpg = html_url(replace_extension(name, ".jpg"));
  out << "<a href=\"" << prefix << movielisttarget(name, L, movie.size) << "\">";
  // The smallest level made is L + 1: its still is the thumbnail.
  out << "<IMG SRC=\"" << prefix << dirs[L + 1] << "/" << jpg << "\" SRCSET=\"" << prefix
      << dirs[L + 1] << "/" << jpg << " 1x," << prefix << dirs[L] << "/" << jpg << " 2x\"";
  if (bordered) out << (m_blank_border ? " border=2" : "border=2");
  out << "></a>\n";
}

void gathered_items_t::list_photo(std::ostream& out, const std::string& prefix,
                                  const std::string& name, unsigned long L, bool bordered) {
  const std::vector<std::string> dirs = size_level_dirs(L);
  const std::string url = html_url(name);
  // L = 0 links straight to dirs[0], and a higher L links to zoom page L - 1. The image uses
  // dirs[L + 2], with dirs[L + 1] as 1x and dirs[L] as 2x, so L = 0 shows dirs[2] and offers
  // dirs[1] and dirs[0].
  out << "<a href=\"" << prefix
      << (L == 0 ? dirs[0] + "/" + url : below(html_dir, html_url(zoompages(name, L)[L - 1])))
      << "\">";
  out << "<IMG SRC=\"" << prefix << dirs[L + 2] << "/" << url << "\" SRCSET=\"" << prefix
      << dirs[L + 1] << "/" << url << " 1x," << prefix << dirs[L] << "/" << url << " 2x\"";
  if (bordered) out << " border=2";
  out << "></a>\n";
}

// The counts cover only the items written by index_item, since list_item does not count.
void gathered_items_t::write_count(std::ostream& out) const {
  writecountline(out, movies, photos, sounds);
}

bool gathered_items_t::save_count(const path_t& dir) const {
  std::string file;
  dir.make(file, txt_dir, count_file);
  libutils::replacing_ofstream out;
  // Goes through opengenerated, so an open failure is logged with the file and strerror.
  if (!opengenerated(out, file, m_log)) return false;
  write_count(out);
  return closepage(out, file, m_log);
}

namespace {

// One album of "_Best": its directory name inside the collection.
struct best_album_t {
  // The album's folder name relative to the collection, used as reldir in every link.
  std::string dir;
  album_t album;
};

// A page of "_Best": head, the items of every album by write_album (false
// ends the page with false), progress after each album, tail, the last
// comment and the foot.
bool write_best_page(const path_t& best, const char* page, const std::string& title,
                     std::list<std::string>& head, std::list<std::string>& last,
                     const std::list<best_album_t>& albums, const char* tail,
                     sigc::signal<void, double>& progress, std::ostream& log,
                     const std::function<bool(std::ostream&, const best_album_t&)>& write_album) {
  std::string file;
  best.make(file, page);
  libutils::replacing_ofstream out;
  if (!opengenerated(out, file, log)) return false;
  writehtmlhead(out, title);
  writephotocomment(out, head, 0);
  out << "<p>\n";
  // Progress after album k is k / n, so three albums give 1/3, 2/3 and 1; with no albums the loop
  // never divides.
  const double n = static_cast<double>(albums.size());
  unsigned long a = 0;
  for (const best_album_t& entry : albums) {
    // A failing album ends the page at once, before the tail and closepage.
    if (!write_album(out, entry)) return false;
    progress.emit((a + 1) / n);
    ++a;
  }
  out << tail;
  writephotocomment(out, last, 0);
  writehtmlfoot(out);
  return closepage(out, file, log);
}

bool write_best_index(const path_t& best, const std::string& title, std::list<std::string>& head,
                      std::list<std::string>& last, const std::list<best_album_t>& albums,
                      gathered_items_t& items, sigc::signal<void, double>& progress) {
  // Every good name is indexed with its label, framed when the name is in any book list.
  return write_best_page(
      best, index_page, title, head, last, albums, "", progress, items.log(),
      [&items](std::ostream& out, const best_album_t& entry) {
        const album_t& album = entry.album;
        for (const std::string& name : album.m_good.names) {
          if (!items.index_item(out, album, entry.dir, name, labelsuffix(album, name, false),
                                album.isfind(name)))
            return false;
        }
        // A rule follows an album only when it contributed names.
        if (!album.m_good.names.empty()) out << "<hr>\n";
        return true;
      });
}

bool write_best_list(const path_t& best, const std::string& title, std::list<std::string>& head,
                     std::list<std::string>& last, const std::list<best_album_t>& albums,
                     gathered_items_t& items, sigc::signal<void, double>& progress) {
  return write_best_page(best, list_page, title, head, last, albums, "\n", progress, items.log(),
                         [&items](std::ostream& out, const best_album_t& entry) {
                           const album_t& album = entry.album;
                           for (const std::string& name : album.m_good.names)
                             items.list_item(out, album, entry.dir, name, album.isfind(name));
                           // The " | " separator also follows only albums with good names.
                           if (!album.m_good.names.empty()) out << " | ";
                           return true;
                         });
}

}  // namespace

bool makebesthtml(const path_t& path, sigc::signal<void, double>& progress1,
                  sigc::signal<void, double>& progress2) {
  // Failures are reported on standard error.
  return makebesthtml(path, progress1, progress2, std::cerr);
}

bool makebesthtml(const path_t& path, sigc::signal<void, double>& progress1,
                  sigc::signal<void, double>& progress2, std::ostream& log) {
  const std::string collection = collectiondir(path);
  if (const char* why = not_a_collection(collection))
    return libutils::fail_to(log, collection, ": ", why);
  // Never written through a link or onto another disk.
  if (const char* why = not_an_entry_place(collection, best_dir))
    return libutils::fail_to(log, below(collection, best_dir), ": ", why);
  const path_t best("", collection, best_dir);
  // Temporary files left by a killed run are removed before anything new is written.
  remove_dead_temps_below(best);
  std::string title;
  std::list<std::string> head, last;
  loadbooktitle(best, collection, title, head, last, log);

  std::list<std::string> dirs;
  if (!best_albums(dirs, collection)) {
    // errno is captured before the logging call.
    const int err = errno;
    return libutils::fail_to(log, collection, ": getdirs() fail, ", std::strerror(err));
  }
  std::list<best_album_t> albums;
  std::list<std::string> listed;
  for (const std::string& dir : dirs) {
    albums.push_back({dir, album_t()});
    // The load result is ignored, so an album without list files contributes no good names.
    albums.back().album.load(path_t("", collection, dir));
    const std::string good = below(txt_dir, bestname_listfile(E_BESTNAME_GOOD));
    // Only albums whose good list file exists are named in the viewer list.
    if (stat_succeeds(below(collection, below(dir, good)))) listed.push_back(dir);
  }

  std::string listfile;
  best.make(listfile, txt_dir, list_file);
  // The viewer list is written first, and a failure there stops before any page is written.
  if (!writeviewerlist(listfile, listed, bestname_listfile(E_BESTNAME_GOOD), log)) return false;

  // One items object serves both pages, so its cache and counts carry over from the index page to
  // the list page.
  gathered_items_t items(false, log, best);
  if (!write_best_index(best, title, head, last, albums, items, progress1)) return false;
  bool ok = write_best_list(best, title, head, last, albums, items, progress2);
  // The count file is still written when the list page failed, and then ok carries the failure.
  if (!items.save_count(best)) ok = false;
  // Returns false when any item was left out, even though every page was written.
  return ok && !items.written_short();
}

}  // namespace tavolin
