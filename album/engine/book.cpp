/*
 * Builds one generated book of a collection. makebestbookhtml checks the collection and the book
 * directory, loads every album below the collection in sorted order and writes the viewer list.
 * book_pages_t then writes the index page, the list page and the count file, in that order. It
 * loads the title and comments once and hands every item to one gathered_items_t, whose count
 * covers only what the index page received, so count() must follow index(). A short book is still
 * written in full and only then reported as false.
 */
#include "album/engine/book.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <list>
#include <set>
#include <string>

#include "album/engine/best.h"
#include "album/engine/comment.h"
#include "album/engine/entryname.h"
#include "album/engine/html.h"
#include "album/engine/safefile.h"
#include "album/engine/scan.h"
#include "album/engine/shrink.h"
#include "album/engine/util.h"
#include "utility/futil.h"

namespace tavolin {

bool otherbook(const album_t& album, e_bestname_t kind, const std::string& name) {
  const e_bestname_t books[] = {E_BESTNAME_BEST, E_BESTNAME_APPLY, E_BESTNAME_SUBMIT,
                                E_BESTNAME_SALE, E_BESTNAME_PRINT, E_BESTNAME_UPLOAD};
  for (e_bestname_t book : books) {
    if (book != kind && album.list(book).names.count(name) != 0) return true;
  }
  return false;
}

namespace {

// The best list alone does not border a thumbnail on a book's list page.
bool listborder(const album_t& album, const std::string& name) {
  return album.apply(name) || album.submit(name) || album.sale(name) || album.print(name) ||
         album.upload(name);
}

// album points into the loaded list in makebestbookhtml; a std::list keeps its elements at fixed
// addresses while the pages are written.
struct book_album_t {
  std::string reldir;  // middle directories and album directory below the collection
  const album_t* album;
};

class book_pages_t {
 public:
  book_pages_t(const path_t& book, e_bestname_t kind, std::ostream& log)
      : m_book(book), m_kind(kind), m_items(true, log, book) {}

  void load(const std::string& collection);
  bool index(const std::list<book_album_t>& albums, sigc::signal<void, double>& progress);
  bool list(const std::list<book_album_t>& albums, sigc::signal<void, double>& progress);
  bool count();
  bool written_short() const { return m_items.written_short(); }

 private:
  bool open(libutils::replacing_ofstream& out, const char* page, std::string& file);
  std::string suffix(const album_t& album, const std::string& name) const;

  // A reference to the caller's path_t: makebestbookhtml keeps that path in a local for the whole
  // build, so it outlives the pages.
  const path_t& m_book;
  e_bestname_t m_kind;
  std::string m_title;
  std::list<std::string> m_head;
  std::list<std::string> m_last;
  gathered_items_t m_items;
};

void book_pages_t::load(const std::string& collection) {
  loadbooktitle(m_book, collection, m_title, m_head, m_last, m_items.log());
}

// Both pages start this way: the file name is made below the book, the page is opened, and the
// head and head comment go out before the first item. On an open failure the message is already on
// the log.
bool book_pages_t::open(libutils::replacing_ofstream& out, const char* page, std::string& file) {
  m_book.make(file, page);
  if (!opengenerated(out, file, m_items.log())) return false;
  writehtmlhead(out, m_title);
  writephotocomment(out, m_head, 0);
  out << "<p>\n";
  return true;
}

// Sound files carry their labels only when framed; photos and movies
// always carry the parentheses, empty when no book list holds them.
std::string book_pages_t::suffix(const album_t& album, const std::string& name) const {
  // Example: a sound file held only in the print list, built for the print book, gets no suffix.
  // The same file also held in the sale list gets the parenthesised labels.
  if (is_sound_name(name) && !otherbook(album, m_kind, name)) return "";
  return " (" + booklabels(album, name) + ")";
}

bool book_pages_t::index(const std::list<book_album_t>& albums,
                         sigc::signal<void, double>& progress) {
  libutils::replacing_ofstream out;
  std::string file;
  if (!open(out, index_page, file)) return false;
  const double n = static_cast<double>(albums.size());
  unsigned long k = 0;
  for (const book_album_t& entry : albums) {
    const album_t& album = *entry.album;
    const std::set<std::string>& names = album.list(m_kind).names;
    for (const std::string& name : names) {
      // The first item that fails stops the page before its separator, progress and foot. Because
      // makebestbookhtml joins the steps with &&, the list page and count are then not written
      // either.
      if (!m_items.index_item(out, album, entry.reldir, name, suffix(album, name),
                              otherbook(album, m_kind, name)))
        return false;
    }
    if (!names.empty()) out << "<hr>\n";
    // k counts albums, not items: with 4 albums the signal gets 0.25, 0.5, 0.75 and 1. With no
    // albums nothing is emitted, so there is no division by zero.
    progress.emit(++k / n);
  }
  writephotocomment(out, m_last, 0);
  writehtmlfoot(out);
  return closepage(out, file, m_items.log());
}

bool book_pages_t::list(const std::list<book_album_t>& albums,
                        sigc::signal<void, double>& progress) {
  libutils::replacing_ofstream out;
  std::string file;
  if (!open(out, list_page, file)) return false;
  const double n = static_cast<double>(albums.size());
  unsigned long k = 0;
  for (const book_album_t& entry : albums) {
    const album_t& album = *entry.album;
    const std::set<std::string>& names = album.list(m_kind).names;
    for (const std::string& name : names)
      m_items.list_item(out, album, entry.reldir, name, listborder(album, name));
    // " | " follows only albums that had items; the single newline below ends the whole run of
    // thumbnails.
    if (!names.empty()) out << " | ";
    progress.emit(++k / n);
  }
  out << "\n";
  writephotocomment(out, m_last, 0);
  writehtmlfoot(out);
  return closepage(out, file, m_items.log());
}

// Saves the count gathered by index(), so it is right only after index() has run on the same
// pages.
bool book_pages_t::count() { return m_items.save_count(m_book); }

}  // namespace

bool makebestbookhtml(const path_t& path, e_bestname_t kind, sigc::signal<void, double>& progress1,
                      sigc::signal<void, double>& progress2) {
  return makebestbookhtml(path, kind, progress1, progress2, std::cerr);
}

bool makebestbookhtml(const path_t& path, e_bestname_t kind, sigc::signal<void, double>& progress1,
                      sigc::signal<void, double>& progress2, std::ostream& log) {
  const std::string collection = collectiondir(path);
  if (const char* why = not_a_collection(collection))
    return libutils::fail_to(log, collection, ": ", why);
  const std::string bookdir = bestname_bookdir(kind);
  if (bookdir.empty()) {
    // Without a book directory the pages would overwrite the collection's own.
    return libutils::fail_to(log, collection, ": makebestbookhtml() unknown book kind ",
                             static_cast<long>(kind), ".");
  }
  // Never written through a link or onto another disk.
  if (const char* why = not_an_entry_place(collection, bookdir))
    return libutils::fail_to(log, below(collection, bookdir), ": ", why);
  const path_t book("", collection, bookdir);
  remove_dead_temps_below(book);
  book_pages_t pages(book, kind, log);
  // Loaded before the albums are read, so a title saved for an empty one exists even when the
  // listing below fails.
  pages.load(collection);

  std::list<std::string> entries;
  if (!album_entries(entries, collection)) {
    // errno is copied at once so that nothing called while building the message can change it.
    const int err = errno;
    return libutils::fail_to(log, collection, ": getdirs() fail, ", std::strerror(err));
  }
  const path_t base(collection, "", "");
  std::list<albumdir_t> refs;
  hierar_albums(refs, base, entries);
  sort_albums(refs);
  std::list<album_t> loaded;
  load_albums(loaded, base, refs);

  const std::string listname = bestname_listfile(kind);
  std::list<book_album_t> albums;
  std::list<std::string> listed;
  for (const album_t& album : loaded) {
    std::string reldir, listfile;
    // Every album goes to the pages, where one with an empty list adds nothing. Only albums whose
    // own txt holds the kind's list file go into the viewer list.
    album.path.submake(reldir);
    album.path.make(listfile, txt_dir, listname);
    if (stat_succeeds(listfile)) listed.push_back(reldir);
    albums.push_back({reldir, &album});
  }
  std::string viewerlist;
  book.make(viewerlist, txt_dir, list_file);
  // The viewer list comes first; if it cannot be written, no page is rewritten.
  if (!writeviewerlist(viewerlist, listed, listname, log)) return false;

  // A book that could not gather all its items is written all the same,
  // and told of as short.
  return pages.index(albums, progress1) && pages.list(albums, progress2) && pages.count() &&
         !pages.written_short();
}

}  // namespace tavolin
