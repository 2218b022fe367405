#pragma once
// A window destroyed from outside: another X client (xdotool windowclose,
// a window manager's kill) destroyed its X window while the program still
// holds it. GTK then hides it, which ends its run(), but it stays realized
// on X windows that are gone: shown, drawn, given new widgets or torn down
// it would ask the X server for them, an X error that ends the program.

#include <gtkmm/window.h>

namespace tavolin {

// Whether window was destroyed from outside, as far as the events and X
// errors read so far tell. If so it has let go of its X windows, and stays
// marked so: it is never to be run or shown again.
bool destroyed_from_outside(Gtk::Window& window);

// The same, asking the X server too: a destroy whose notice still waits
// unread counts, so that the window's teardown asks for nothing gone.
bool destroyed_from_outside_now(Gtk::Window& window);

// From here on, a window destroyed from outside lets go of its X windows
// as soon as the program hears of it, before GDK does, and GDK then
// forgets it as one it destroyed itself; an X error about an X window of
// the program's own that another client destroyed, or about what was
// made on it for a redraw, is passed over where GDK would end the
// program: one drawn, resized or torn down after that destroy. Once,
// after GTK has opened the display.
void survive_windows_destroyed_from_outside();

}  // namespace tavolin
