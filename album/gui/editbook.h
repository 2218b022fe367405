#pragma once
// The edit hub of a collection (the album root or a directory below it):
// its title, comments and private flag, one row per subdirectory (private
// flag, rename entry, editor button, count, title, comment, remove button),
// and the buttons for the browser, a new collection, a new album, the
// batch refresh and saving.

#include <list>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <glibmm/ustring.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/checkbutton.h>
#include <gtkmm/dialog.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include "album/engine/album.h"
#include "album/gui/cell_grid.h"
#include "album/gui/comment_rows.h"
#include "album/gui/comment_view.h"
#include "album/gui/decoded_budget.h"
#include "album/gui/header_rows.h"
#include "album/gui/hub_state.h"
#include "album/gui/progwin.h"
#include "album/gui/spoken.h"
#include "album/gui/subdir_rows.h"

namespace tavolin {

// The hub's own buttons answer with these; OK, APPLY and CANCEL are GTK's.
enum e_editbook_response_t {
  EDITBOOK_NEW_COLLECTION = 0,
  EDITBOOK_NEW_ALBUM = 1,
  EDITBOOK_UPDATE = 2,
  EDITBOOK_BROWSER = 3,
};

class EditBookDialog : public Gtk::Dialog {
 public:
  // One subdirectory of the collection.
  struct item_t : subdir_labels_t {
    std::string path;  // m_fulldir + "/" + name
    std::string name;  // as found on disk
    entry_id_t id;
    bool was_private = false;
    // Each heard with the row's name.
    Spoken<Gtk::CheckButton> private_check;
    Spoken<Gtk::Entry> name_entry;
    Spoken<Gtk::Button> list_button;
    Spoken<Gtk::Button> remove_button;
  };

  // The two strings and decoded (for the album windows it opens) are kept
  // by reference and must outlive the hub. kept, the state of the hub run
  // before on the same collection, is shown again around what the disk
  // has now, with the focus where it places it.
  EditBookDialog(Gtk::Window& parent, const path_t& collection, const std::string& program_dir,
                 const std::string& program_file, decoded_budget_t& decoded,
                 const hub_state_t& kept = hub_state_t());
  ~EditBookDialog() override;

  // Reloads the texts and rebuilds the rows from disk; false (no rows) when
  // the collection cannot be listed. What the user typed or ticked and has
  // not saved stays as it was: the title and comments, and the name and
  // private check of each row whose directory is still in the collection,
  // under whatever name (a rename done keeps no name typed). The caller
  // shows the new widgets; a shown hub is resized to them.
  bool make_items();

  // What is typed and not saved, and where the hub opened after this one
  // puts the focus: for the next hub on the collection.
  hub_state_t state() const;

  // Row handlers, and the update of everything below the collection as
  // one run, after which a box names each album, book and page that
  // failed.
  void button_list(unsigned long row);
  void button_remove(unsigned long row);
  void batchupdate();

  std::vector<item_t>& items() { return m_items; }
  Gtk::Table& table() { return m_table; }
  ProgWin& progwin() { return m_progwin; }

 protected:
  void on_response(int response) override;

 private:
  void new_collection();
  void new_album();
  // Responses 2, APPLY and OK: the texts, then the rows and pages; false
  // when a typed text or name was not saved, which the hub then shows again.
  bool save(int response);
  // The rows' private checks and names; false when a marker could not be
  // written or removed or a name could not be given, with its cause on
  // log. targets gets the collections that rows were moved into.
  bool save_rows(std::set<std::string>& targets, std::ostream& log);
  // The pages of targets and of the collection, and the collection's own
  // marker, also where a target's page failed (marked false when it could
  // not be set); whether the rows were built anew from disk.
  bool save_pages(int response, const std::set<std::string>& targets, bool& marked);
  // After a save held back: the first text or tick in the window not
  // saved (the private check, the title, a row's tick or typed name, the
  // last comment), or none.
  Gtk::Widget* first_unsaved();
  // The collection page and the rows again, after an editor from a row.
  void rebuild_after_editor();
  // The collection page and the rows again; false (a line on standard
  // error, the rows as they were) when the page cannot be written.
  bool rebuild_page();
  // After a row's button and what it opened: the focus on that button of
  // the row named name, where the rows were built anew, or on the first
  // control of the row now at index row (the last, when fewer) where that
  // row is gone, so that the keyboard's place is never lost.
  void focus_row(const std::string& name, unsigned long row, Spoken<Gtk::Button> item_t::*button);

  // The texts, ticks and rows of kept, before the rows are first built.
  void restore(const hub_state_t& kept);
  // The focus where last, left by the hub run before, places it.
  void focus_after(const hub_focus_t& last);
  // The rows' names and checks that differ from what was read from disk,
  // put back into a row built anew for the same directory.
  typed_rows_t typed_rows() const;
  static void keep_typed(item_t& row, const typed_rows_t& typed);

  const std::string& m_program_dir;
  const std::string& m_program_file;
  decoded_budget_t& m_decoded;
  path_t m_albumdir;
  std::string m_fulldir;
  private_row_t m_private;
  bool m_read_private = false;  // m_private's check as read

 public:
  Spoken<Gtk::Entry> m_title_entry;
  Spoken<CommentView> m_head_view;
  Spoken<CommentView> m_last_view;

 private:
  Glib::ustring m_read_title;  // the title entry's text as last read
  written_texts_t m_written;
  std::list<std::string> m_dirnames;
  Gtk::ScrolledWindow m_scrolled;
  CellTable m_table;
  std::vector<item_t> m_items;
  typed_rows_t m_kept_rows;  // from the hub before, for the first rows
  ProgWin m_progwin;
  hub_focus_t m_next_focus;
};

}  // namespace tavolin
