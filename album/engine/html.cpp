/*
 * Writes the shared pieces of the album's HTML pages and the size links of photos and movies,
 * reading the page-frame texts and the movie play settings from g_global. Each page is wrapped by
 * the head and foot writers; booklabels and labelsuffix build the label after an item's name;
 * paged_photos decides which photos appear at all. zoompages, moviepages1 and moviepages2 name the
 * per-level pages that writelink, write_movie_links and movielisttarget link to. A page opened
 * with openpage only takes its name when closepage commits it, and closepage reports a lost write
 * on the log.
 */
#include "album/engine/html.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <iostream>

#include "album/engine/comment.h"
#include "album/engine/ffmpeg.h"
#include "album/engine/global.h"
#include "album/engine/photolevels.h"
#include "album/engine/shrink.h"
#include "album/engine/util.h"
#include "image/halvings.h"
#include "image/loader_jpeg.h"
#include "utility/catalog/tavolin_messages.h"
#include "utility/futil.h"
#include "utility/message.h"
#include "utility/strutil.h"

namespace tavolin {

void writehtmlhead(std::ostream& out, const std::string& title) {
  out << "<HTML>\n<HEAD>\n";
  // The html_header setting goes in unescaped, so it can carry any markup; an empty setting writes
  // no line at all.
  if (!g_global.html_header.empty()) out << "\t" << g_global.html_header << "\n";
  out << "\t<title>" << title << "</title>\n</HEAD>\n\n<BODY>\n";
  out << "\t<CENTER><h1>" << title << "</h1></CENTER>\n";
}

void writezoomhead(std::ostream& out) {
  out << "<HTML>\n<HEAD>\n";
  if (!g_global.html_header.empty()) out << "\t" << g_global.html_header << "\n";
  out << "</HEAD>\n\n<BODY>\n";
}

void writehtmlfoot(std::ostream& out) {
  out << "<hr>\n";
  if (!g_global.html_address.empty())
    out << "\t<address>" << g_global.html_address << "</address>\n";
  const std::time_t now = std::time(nullptr);
  const std::tm* local = std::localtime(&now);
  out << "<!-- hhmts start -->\n";
  char stamp[100];
  // strftime returns 0 when the text does not fit in 100 bytes, and localtime can give null; in
  // either case the stamp line is skipped, but the hhmts markers are still written.
  if (local != nullptr && std::strftime(stamp, sizeof stamp, "%c", local) != 0)
    out << "HTML Generated: " << stamp << " (" << tzname[0] << ")\n";
  out << "<!-- hhmts end -->\n</BODY>\n</HTML>\n";
}

std::string booklabels(const album_t& album, const std::string& name) {
  // The order here must match MSG_BOOK_LISTS, because entry i of one is the label of entry i of
  // the other; the loop runs over MSG_BOOK_LISTS.size(), so that list must not hold more than
  // these six entries.
  const bool member[] = {album.best(name), album.apply(name), album.submit(name),
                         album.sale(name), album.print(name), album.upload(name)};
  std::string labels;
  for (std::size_t i = 0; i < MSG_BOOK_LISTS.size(); ++i) {
    if (!member[i]) continue;
    if (!labels.empty()) labels += ", ";
    labels += plimlib::getmsg(MSG_BOOK_LISTS[i]);
  }
  return labels;
}

std::string labelsuffix(const album_t& album, const std::string& name, bool failform) {
  const std::string labels = booklabels(album, name);
  if (!labels.empty()) return " (" + labels + ")";
  // Book labels win: the fail label only appears when no book list holds the name.
  if (failform && album.fail(name))
    return std::string(" (") + plimlib::getmsg(MSG_JUDGE_FAIL) + ")";
  return "";
}

void writecountline(std::ostream& out, unsigned long movies, unsigned long photos,
                    unsigned long sounds) {
  // For example, 2 movies, 10 photos and 0 sounds give "2+10", while 0 movies, 5 photos and 3
  // sounds give "+5+3". The "+" before photos is always written.
  if (movies != 0) out << movies;
  out << "+" << photos;
  if (sounds != 0) out << "+" << sounds;
  out << "\n";
}

std::list<std::string> commentlines(const std::string& text) {
  std::list<std::string> lines;
  libutils::separate_token(lines, text, "\n");
  for (std::string& line : lines) libutils::chop(line);
  return lines;
}

std::list<std::string> photocommentlines(const path_t& path, const std::string& name) {
  std::list<std::string> lines;
  loadphotocommentlines(lines, path, name);
  for (std::string& line : lines) libutils::chop(line);
  return lines;
}

bool paged_photos(std::list<std::string>& names, const path_t& path, std::list<std::string>* gone) {
  // gone is emptied even when the listing fails, so a caller never sees names left over from an
  // earlier call.
  if (gone) gone->clear();
  if (!getregularfiles(names, file_in(path, thumb_dir, ""))) return false;
  names.remove_if([&path, gone](const std::string& name) {
    if (libutils::is_regular_file(file_in(path, original_dir, name))) return false;
    if (gone) gone->push_back(name);
    return true;
  });
  return true;
}

std::vector<std::string> zoompages(const std::string& name, unsigned long L) {
  const std::string base = libutils::basename(name);
  std::vector<std::string> pages;
  // L = 0 gives an empty vector; L = 2 gives base_1.html and base_2.html, so zoom page i sits at
  // index i - 1.
  for (unsigned long m = 1; m <= L; ++m) pages.push_back(base + "_" + std::to_string(m) + ".html");
  return pages;
}

std::vector<std::string> moviepages1(const std::string& name, unsigned long L) {
  const std::string base = libutils::basename(name);
  std::vector<std::string> pages;
  for (unsigned long m = 1; m <= L; ++m)
    pages.push_back(base + "_1_" + std::to_string(m) + ".html");
  return pages;
}

std::vector<std::string> moviepages2(const std::string& name, unsigned long L) {
  const std::string base = libutils::basename(name);
  std::vector<std::string> pages;
  // Unlike moviepages1 the numbers start at 0. The double-resolution link of level i is therefore
  // pages2[i], while its normal page is pages1[i - 1].
  for (unsigned long j = 0; j < L; ++j) pages.push_back(base + "_2_" + std::to_string(j) + ".html");
  return pages;
}

unsigned long playsizelevel(const libgr::direction2ul_t& size, unsigned long L) {
  // Past L no page exists to link to.
  return libgr::halvings_to_fit(size.x, size.y, g_global.play_size_x, g_global.play_size_y, {L, 0});
}

std::string movielisttarget(const std::string& name, unsigned long L,
                            const libgr::direction2ul_t& size) {
  // k runs from 0 to L. For example, k = 2 links to base_2_1.html when movie_thumbnail_retina is
  // set, and to base_1_2.html when it is not.
  const unsigned long k = playsizelevel(size, L);
  const std::string base = html_url(libutils::basename(name));
  // Level 0 has no normal page of its own: its movie file is the target.
  if (k == 0) return below(movie_dir(0), html_url(replace_extension(name, ".mp4")));
  if (g_global.movie_thumbnail_retina)
    return below(html_dir, base + "_2_" + std::to_string(k - 1) + ".html");
  return below(html_dir, base + "_1_" + std::to_string(k) + ".html");
}

bool openpage(libutils::replacing_ofstream& out, const std::string& file) { return out.open(file); }

bool closepage(libutils::replacing_ofstream& out, const std::string& file, std::ostream& log) {
  // A failed commit keeps the old file under its name, and the cause is taken from the stream's
  // own error rather than from errno.
  if (out.commit()) return true;
  return libutils::fail_to(log, file, ": write error, ", std::strerror(out.error()));
}

namespace {

// Rounds up: 0 bytes give 0k, 1 to 1024 bytes give 1k, and 1025 bytes give 2k.
unsigned long kilobytes(off_t bytes) { return static_cast<unsigned long>((bytes + 1023) / 1024); }

bool stat_size(const std::string& file, off_t& size, std::ostream& log) {
  struct stat st;
  if (stat(file.c_str(), &st) != 0) {
    // errno is saved before any other call can change it.
    const int err = errno;
    return libutils::fail_to(log, file, ": ", std::strerror(err));
  }
  size = st.st_size;
  return true;
}

}  // namespace

bool writelink(std::ostream& out, const path_t& path, const std::string& prefix,
               const std::vector<std::string>& dirs, const std::vector<std::string>& pages,
               const std::string& name, unsigned long L, std::ostream& log) {
  // A photo with no levels gets no links, and that counts as success.
  if (L == 0) return true;
  // Level i reads dirs[i] and, for i of 1 or more, pages[i - 1], because level 0 links straight to
  // its file. L = 3 therefore needs at least 3 dirs and 2 pages.
  if (dirs.size() < L || pages.size() + 1 < L) {
    return libutils::fail_to(log, name, ": writelink() level list too short.");
  }
  for (unsigned long i = 0; i < L; ++i) {
    std::string file;
    path.make(file, dirs[i], name);
    libgr::jpegdata_t data;
    if (!data.load_head(file.c_str())) {
      const int err = errno;
      return libutils::fail_to(log, file, ": ", why_unreadable(file, err));
    }
    libgr::jpeginfo_t info;
    libgr::forget_jpeg_error();
    if (!info.analyze_markers(data)) {
      return libutils::fail_to(log, file, ": jpeg analyze_markers() failed, ",
                               jpeg_cause(no_jpeg_header));
    }
    off_t size = 0;
    if (!stat_size(file, size, log)) return false;
    // The width and height come from the JPEG header, so each link shows the real size of that
    // level's file.
    out << "\t<br><a href=\"" << prefix
        << (i == 0 ? dirs[0] + "/" + html_url(name) : below(html_dir, html_url(pages[i - 1])))
        << "\">" << info.width << "x" << info.height << " (" << kilobytes(size) << "k)</a>\n";
  }
  return true;
}

// The movie links once the camera file is identified (L and size).
bool write_movie_links(std::ostream& out, const path_t& path, const std::string& prefix,
                       const std::vector<std::string>& dirs, const std::vector<std::string>& pages1,
                       const std::vector<std::string>& pages2, const std::string& name,
                       unsigned long L, libgr::direction2ul_t size, std::string& duration,
                       std::string& stream) {
  std::string file;
  path.make(file, original_dir, name);
  off_t bytes = 0;
  // Unlike writelink, stat failures here go to standard error rather than to a log parameter.
  if (!stat_size(file, bytes, std::cerr)) return false;
  out << "\t<br><a href=\"" << prefix << below(original_dir, html_url(name)) << "\">" << size.x
      << "x" << size.y << " (" << kilobytes(bytes) << "k)</a>\n";
  // pages2 needs one entry per level because every level gets a Retina link; pages1 needs L - 1
  // entries, like pages in writelink.
  if (dirs.size() < L || pages1.size() + 1 < L || pages2.size() < L) {
    return libutils::fail(name, ": writefflink() level list too short.");
  }
  const std::string mp4 = replace_extension(name, ".mp4");
  for (unsigned long i = 0; i < L; ++i) {
    path.make(file, dirs[i], mp4);
    // ffidentify overwrites size with each converted file's frame, so each link shows that level's
    // own dimensions. Because size is taken by value the caller's copy stays unchanged, while
    // duration and stream keep the last level's texts.
    ffidentify(file, size, duration, stream);
    if (!stat_size(file, bytes, std::cerr)) return false;
    const unsigned long kb = kilobytes(bytes);
    out << "\t<br><a href=\"" << prefix
        << (i == 0 ? dirs[0] + "/" + html_url(mp4) : below(html_dir, html_url(pages1[i - 1])))
        << "\">" << size.x << "x" << size.y << " (" << kb << "k)</a>"
        << " <a href=\"" << prefix << below(html_dir, html_url(pages2[i])) << "\">Retina" << size.x
        << "x" << size.y << " (" << kb << "k)</a>\n";
  }
  return true;
}

bool writefflink(std::ostream& out, const path_t& path, const std::string& prefix,
                 const std::vector<std::string>& dirs, const std::vector<std::string>& pages1,
                 const std::vector<std::string>& pages2, const std::string& name,
                 std::string& duration, std::string& stream) {
  libgr::direction2ul_t size;
  // The camera file is identified first; its level count and frame size drive the whole link list.
  const unsigned long L = getffshrinklevel(path, original_dir, name, size, duration, stream);
  return write_movie_links(out, path, prefix, dirs, pages1, pages2, name, L, size, duration,
                           stream);
}

const char* const frame_open = "<table align=left border=5><td>";
const char* const frame_close = "</table>";

void writevideo(std::ostream& out, const std::string& prefix, const std::vector<std::string>& dirs,
                unsigned long L, const libgr::direction2ul_t& size, const std::string& name,
                bool framed) {
  if (framed) out << frame_open;
  out << "<video controls";
  const unsigned long w = size.x, h = size.y;
  // The movie of level L - 1 is shown at the size of level L, so it has twice the pixels of its
  // displayed box. With L = 0 the level-0 movie is shown at half size instead: a 3840x2160 frame
  // is displayed at 1920x1080.
  if (g_global.movie_thumbnail_retina && L > 0)
    out << " width=\"" << shr(w, L) << "px\" height=\"" << shr(h, L) << "px\" src=\"" << prefix
        << dirs[L - 1];
  else if (g_global.movie_thumbnail_retina)
    out << " width=\"" << w / 2 << "px\" height=\"" << h / 2 << "px\" src=\"" << prefix << dirs[0];
  else
    out << " src=\"" << prefix << dirs[L];
  out << "/" << html_url(replace_extension(name, ".mp4")) << "\">\n\t</video>";
  if (framed) out << frame_close;
  out << "\n";
}

}  // namespace tavolin
