/*
 * Writes a collection's own index page as a table with one row per kept subdirectory. makehtmlbook
 * lists the subdirectories, reverses them and passes each one to read_entry, which reads the
 * entry's txt files and checks for its pages. write_row then turns that into a row.
 * read_count_line reads one count line on its own, without a stream.
 */
#include "album/engine/bookindex.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <list>
#include <string>

#include "album/engine/comment.h"
#include "album/engine/entryname.h"
#include "album/engine/html.h"
#include "album/engine/safefile.h"
#include "album/engine/scan.h"
#include "album/engine/util.h"
#include "utility/catalog/tavolin_messages.h"
#include "utility/futil.h"
#include "utility/message.h"
#include "utility/regular_ifstream.h"
#include "utility/strutil.h"

namespace tavolin {

namespace {

// What one entry's row shows, read from its "txt" directory.
struct entry_t {
  // Stays empty when the entry has no count file, so the count cell is left blank.
  std::string count;
  bool has_count = false;
  bool has_list = false;
  bool has_page = false;
  std::string title;
  std::string comment;  // the first line of the head comment
  bool has_comment = false;
};

// False when the entry is left out: private, or without a head file.
bool read_entry(const std::string& dir, entry_t& entry) {
  if (is_private(dir)) return false;
  libutils::regular_ifstream head(below(dir, below(txt_dir, head_file)));
  if (!head) return false;
  std::getline(head, entry.title);
  libutils::chop(entry.title);
  std::string repeated;  // the head file holds the title twice
  std::getline(head, repeated);
  // The comment is the third line; a head file of two lines gives no comment cell instead of an
  // empty one.
  entry.has_comment = static_cast<bool>(std::getline(head, entry.comment));
  libutils::chop(entry.comment);
  libutils::regular_ifstream count(below(dir, below(txt_dir, count_file)));
  if (count) {
    std::getline(count, entry.count);
    libutils::chop2(entry.count);
    entry.has_count = true;
  }
  entry.has_list = is_exist(below(dir, list_page));
  entry.has_page = is_exist(below(dir, index_page));
  return true;
}

void write_row(std::ostream& out, const std::string& name, const entry_t& entry) {
  const std::string url = html_url(name);
  // The name is escaped once as text and once for the URL; count and title go out as read.
  out << "\t<tr><td>" << html_text(name) << "<td>" << entry.count << "<td>";
  // The list link shares the third cell. Without a list page that cell stays empty, so the columns
  // still line up with the header.
  if (entry.has_list)
    out << "<a href=\"" << below(url, list_page) << "\">" << plimlib::getmsg(MSG_OPEN_ALBUM)
        << "</a> ";
  // An entry whose page could not be written (a full disk) is listed
  // without a link that leads nowhere.
  if (entry.has_page)
    out << "<td><a href=\"" << below(url, index_page) << "\">" << entry.title << "</a>";
  else
    out << "<td>" << entry.title;
  if (entry.has_comment) out << "<td>" << entry.comment;
  out << "\n";
}

}  // namespace

bool read_count_line(const path_t& dir, std::string& line) {
  line.clear();
  std::string file;
  dir.make(file, txt_dir, count_file);
  // Read by hand: a stream's set-up costs more than the line, once a row.
  const int fd = libutils::open_regular(file);
  // A count file that is missing or cannot be opened gives false, with line already cleared.
  if (fd < 0) return false;
  char buffer[512];
  bool any = false;
  for (bool more = true; more;) {
    size_t n = 0;
    // more stays true only while a full buffer came back without a read failure. Example: a
    // 600-byte first line without a newline is read as 512 bytes and then 88 bytes with more
    // false, and both parts are appended.
    more = libutils::read_all(fd, buffer, sizeof buffer, n) && n == sizeof buffer;
    // An empty file leaves any false, so the result is false; reading stops at the first newline.
    if (n == 0) break;
    any = true;
    const char* end = static_cast<const char*>(std::memchr(buffer, '\n', n));
    line.append(buffer, end ? static_cast<size_t>(end - buffer) : n);
    if (end) break;
  }
  close(fd);
  if (!any) return false;
  libutils::chop2(line);
  return true;
}

bool makehtmlbook(const path_t& path, std::ostream& log) {
  std::string dir;
  path.make(dir);
  // An album's own page is no collection's.
  if (const char* why = not_a_collection(dir)) return libutils::fail_to(log, dir, ": ", why);
  // Dead temporary files are cleared from the directory and its txt before the new page is
  // written.
  libutils::remove_dead_temps(dir);
  libutils::remove_dead_temps(below(dir, txt_dir));
  std::list<std::string> names;
  if (!libutils::getdirs(names, dir)) {
    const int err = errno;
    return libutils::fail_to(log, dir, ": getdirs() fail, ", std::strerror(err));
  }
  // Rows come in the reverse of getdirs' order.
  names.reverse();
  std::string title, headtext, lasttext;
  loadowntexts(path, title, headtext, lasttext);
  std::list<std::string> head = commentlines(headtext);
  std::list<std::string> last = commentlines(lasttext);

  std::string file;
  path.make(file, index_page);
  libutils::replacing_ofstream out;
  if (!openpage(out, file)) {
    const int err = errno;
    return libutils::fail_to(log, file, ": write open error, ", std::strerror(err));
  }
  writehtmlhead(out, title);
  writephotocomment(out, head, 0);
  out << "\n<p><table>\n";
  out << "\t<tr><th>" << plimlib::getmsg(MSG_NAME_COLUMN) << "<th>"
      << plimlib::getmsg(MSG_COUNT_COLUMN) << "<th>" << plimlib::getmsg(MSG_OPEN_ALBUM) << "<th>"
      << plimlib::getmsg(MSG_TITLE_CAPTION) << "<th>" << plimlib::getmsg(MSG_COMMENT_COLUMN)
      << "\n";
  for (const std::string& name : names) {
    entry_t entry;
    // Passed-over names are skipped before their files are read; read_entry then drops private
    // entries and those without a head file.
    if (!is_passed_over(name) && read_entry(dir + "/" + name, entry)) write_row(out, name, entry);
  }
  out << "</table>\n";
  writephotocomment(out, last, 0);
  // UP leads to the parent directory's index page.
  out << "<p><center><a href=\"../index.html\">UP</a></center>\n";
  writehtmlfoot(out);
  return closepage(out, file, log);
}

}  // namespace tavolin
