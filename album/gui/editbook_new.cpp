// The edit hub's roads to a new collection and a new album: the dialog
// that makes each, run until its directory is made or it is left.
#include <unistd.h>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtkmm/messagedialog.h>

#include "album/engine/bookindex.h"
#include "album/engine/collectionedit.h"
#include "album/engine/global.h"
#include "album/engine/layout.h"
#include "album/engine/makealbum.h"
#include "album/engine/util.h"
#include "album/gui/editbook.h"
#include "album/gui/errorbox.h"
#include "album/gui/held_answer.h"
#include "album/gui/makealbum.h"
#include "album/gui/makebook.h"
#include "album/gui/text.h"
#include "album/gui/widget_text.h"
#include "utility/futil.h"

namespace tavolin {

void EditBookDialog::new_collection() {
  m_next_focus = {EDITBOOK_NEW_COLLECTION, ""};
  MakeBookDialog dialog(*this, m_albumdir);
  for (;;) {
    const int response = run_dialog(dialog);
    if (ends_as_cancel(response)) return;
    // An OK or APPLY that run() gives has made the collection: one the
    // dialog refused (an empty title) is held back from it.
    if (response != Gtk::RESPONSE_APPLY && response != Gtk::RESPONSE_OK) continue;
    m_next_focus.row = dialog.get_bookdir().album;
    if (response == Gtk::RESPONSE_OK) break;
  }
  make_items();
  show_all_children(true);
}

void EditBookDialog::new_album() {
  m_next_focus = {EDITBOOK_NEW_ALBUM, ""};
  MakeAlbumDialog dialog(*this, g_global.from, m_fulldir, m_program_file);
  ProgWin progwin(dialog);
  std::string from, title, head, last;
  path_t to;
  std::vector<files_t> files;
  // The directory an OK made whose comments could not be written: an OK
  // again goes on into it without asking, and it goes when it stays empty.
  std::string made_dir;
  const auto let_go_of_made = [&made_dir](const std::string& kept) {
    if (made_dir.empty() || made_dir == kept) return;
    rmdir(below(made_dir, txt_dir).c_str());  // only what is empty
    rmdir(made_dir.c_str());
  };
  for (;;) {
    const int response = run_dialog(dialog);
    if (ends_as_cancel(response)) {
      let_go_of_made("");
      return;
    }
    if (response != Gtk::RESPONSE_OK) continue;
    // An existing album's texts are never written over with ones it did
    // not give: an OK from the name entry loads them as Tab would.
    dialog.load_for_ok();
    from = from_utf8(dialog.m_from_entry.get_text());
    to = dialog.get_to();
    dialog.m_comments.read(title, head, last);
    std::string to_dir;
    to.make(to_dir);
    // The album's own text files are never imported over the comments
    // written below.
    files = importable_files(dialog.selected_files());
    e_newalbum_t check =
        check_newalbum(files, from, to, title, to_dir == made_dir ? INTO_MADE : INTO_NEW);
    if (check == NEWALBUM_EXISTS) {
      Gtk::MessageDialog question(dialog, msg_utf8(MSG_ASK_ALBUM_EXISTS), false,
                                  Gtk::MESSAGE_QUESTION, Gtk::BUTTONS_YES_NO, false);
      question.set_title(msg_utf8(MSG_ERROR_TITLE));
      if (question.run() != Gtk::RESPONSE_YES) continue;
      check = check_newalbum(files, from, to, title, INTO_ALBUM);
    }
    if (check != NEWALBUM_OK) {
      // A refused name is told with what it is.
      const char* why = check == NEWALBUM_BAD_NAME ? not_a_new_album(to) : nullptr;
      show_error_log(dialog, newalbum_message(check), why ? to.album + ": " + why : "");
      // The keyboard on what the user is to give: the name where it was
      // missing or refused, the title where that was missing.
      if (check == NEWALBUM_NO_NAME || check == NEWALBUM_BAD_NAME) dialog.m_to_entry.grab_focus();
      if (check == NEWALBUM_NO_TITLE) dialog.m_comments.title_entry.grab_focus();
      continue;
    }
    // A card file whose name the album holds with other bytes is left out
    // by the import, and named in the box after it.
    const bool existed = is_exist(to_dir);
    std::ostringstream comment_log;
    if (make_album_dir(to, title, head, last, dialog.m_private.check.get_active(), comment_log)) {
      let_go_of_made(to_dir);
      break;
    }
    // Kept open with everything typed and chosen, for an OK again once
    // the cause is mended.
    if (!existed && is_exist(to_dir)) {
      let_go_of_made(to_dir);
      made_dir = to_dir;
    }
    show_error_log(dialog, MSG_ERROR_NOT_SAVED, comment_log.str());
    // The keyboard on the first text or tick not saved: the album's name
    // where its folder could not be made, else its private check where the
    // marker is not as ticked, else its title and comments.
    Gtk::Widget* unsaved = &dialog.m_to_entry;
    if (is_exist(to_dir)) unsaved = dialog.m_private.unsaved(to);
    focus_held(dialog, unsaved ? unsaved : &dialog.m_comments.title_entry);
  }
  m_next_focus.row = to.album;

  progwin.show();
  progwin.setProgress1(0);
  std::ostringstream log;
  const bool made = makealbumwithrotate(from, files, to, progwin.signal1, progwin.signal2,
                                        progwin.signal3, progwin.signal4, log);
  // An album made without some of its files (a movie that could not be
  // converted) is an album all the same: the collection lists it before
  // the box tells which files failed and why.
  hide();
  std::ostringstream page_log;
  const bool paged = makehtmlbook(m_albumdir, page_log);
  progwin.hide();
  if (paged) {
    make_items();
    show_all_children(true);
  } else {
    libutils::error();
    std::cerr << "makehtmlbook() fail." << std::endl;
  }
  if (!made || !paged) show_error_log(dialog, MSG_ERROR_ALBUM_FAILED, log.str() + page_log.str());
}

}  // namespace tavolin
