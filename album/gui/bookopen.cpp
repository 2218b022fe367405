/*
 * Runs every dialog type through a few templates. run_editor makes the dialog on the heap, runs it
 * with the kept scroll adjustment, and hands it to close_rows_dialog; open_readonly does the same
 * without the scroll. The public functions only pick the dialog type and its extra arguments, and
 * the trailing bool tells GoodAlbumDialog and BestBookDialog whether they are editable. The
 * collection hub alone is made on the stack and run directly.
 */
#include "album/gui/bookopen.h"

#include <memory>
#include <utility>

#include <gtkmm/dialog.h>
#include <gtkmm/scrolledwindow.h>

#include "album/gui/bestbook.h"
#include "album/gui/editalbum.h"
#include "album/gui/editbook.h"
#include "album/gui/goodalbum.h"
#include "album/gui/held_answer.h"
#include "album/gui/row_table.h"
#include "album/gui/viewalbum.h"
#include "album/gui/viewbook.h"

namespace tavolin {

namespace {

template <typename Dialog>
int run_keeping_scroll(Dialog& dialog, Gtk::ScrolledWindow& scrolled,
                       Glib::RefPtr<Gtk::Adjustment>& kept) {
  // The editor takes the adjustment kept from the last APPLY, so its rows open where the previous
  // run left them; with none kept, it uses its own.
  if (kept) scrolled.set_vadjustment(kept);
  const int response = run_dialog(dialog);
  // Only APPLY stores the position; OK, CANCEL or a close leave kept as it was.
  if (response == Gtk::RESPONSE_APPLY) kept = scrolled.get_vadjustment();
  return response;
}

template <typename Dialog>
void close_rows_dialog(std::unique_ptr<Dialog>&& dialog) {
  close_rows_window(std::move(dialog), dialog->table(), dialog->items());
}

template <typename Dialog, typename... Args>
int run_editor(Gtk::Window& parent, Glib::RefPtr<Gtk::Adjustment>& kept, Args&&... args) {
  // Made on the heap so that ownership can pass to close_rows_window, which hides and destroys it.
  auto dialog = std::make_unique<Dialog>(parent, std::forward<Args>(args)...);
  const int response = run_keeping_scroll(*dialog, dialog->scrolled(), kept);
  close_rows_dialog(std::move(dialog));
  return response;
}

template <typename Dialog, typename... Args>
void open_readonly(Gtk::Window& parent, Args&&... args) {
  auto dialog = std::make_unique<Dialog>(parent, std::forward<Args>(args)...);
  run_dialog(*dialog);
  close_rows_dialog(std::move(dialog));
}

}  // namespace

int run_album_editor(Gtk::Window& parent, const path_t& location, const std::string& program_dir,
                     decoded_budget_t& decoded, Glib::RefPtr<Gtk::Adjustment>& kept) {
  return run_editor<EditAlbumDialog>(parent, kept, location, program_dir, decoded);
}

int run_best_editor(Gtk::Window& parent, const path_t& location, const std::string& program_dir,
                    decoded_budget_t& decoded, Glib::RefPtr<Gtk::Adjustment>& kept) {
  // true: opened from the edit hub, so the best album is editable.
  return run_editor<GoodAlbumDialog>(parent, kept, location, program_dir, decoded, true);
}

int run_book_editor(Gtk::Window& parent, const path_t& location, const std::string& program_dir,
                    decoded_budget_t& decoded, e_bestname_t kind,
                    Glib::RefPtr<Gtk::Adjustment>& kept) {
  // true: the book's title, comments and private flag are editable.
  return run_editor<BestBookDialog>(parent, kept, location, program_dir, decoded, kind, true);
}

int run_collection_editor(Gtk::Window& parent, const path_t& location,
                          const std::string& program_dir, const std::string& program_file,
                          decoded_budget_t& decoded, bool& no_title, hub_state_t& state,
                          const std::function<Gtk::Table*(int, bool)>& rebuilt_next) {
  // Destroyed here, not when idle (see close_window).
  EditBookDialog hub(parent, location, program_dir, program_file, decoded, state);
  const int response = run_dialog(hub);
  // Read back while the hub still lives, so the next run can start where this one left off.
  state = hub.state();
  no_title = hub.m_title_entry.get_text().empty();
  // Called before the hub goes out of scope, so the next table's rows are unhooked before the
  // hub's windows are destroyed at the end of this function.
  if (Gtk::Table* next = rebuilt_next(response, no_title)) unhook_rows(*next);
  return response;
}

void open_album_readonly(Gtk::Window& parent, const path_t& location,
                         const std::string& program_dir, decoded_budget_t& decoded) {
  open_readonly<ViewAlbumDialog>(parent, location, program_dir, decoded);
}

void open_best_readonly(Gtk::Window& parent, const path_t& location, const std::string& program_dir,
                        decoded_budget_t& decoded) {
  // false: the read-only best album, with only an OK button.
  open_readonly<GoodAlbumDialog>(parent, location, program_dir, decoded, false);
}

void open_book_readonly(Gtk::Window& parent, const path_t& location, const std::string& program_dir,
                        decoded_budget_t& decoded, e_bestname_t kind) {
  // false: the rows, title and comments are shown but nothing is saved.
  open_readonly<BestBookDialog>(parent, location, program_dir, decoded, kind, false);
}

void open_collection_readonly(Gtk::Window& parent, const path_t& location,
                              const std::string& program_dir, decoded_budget_t& decoded) {
  open_readonly<ViewBookDialog>(parent, location, program_dir, decoded);
}

}  // namespace tavolin
