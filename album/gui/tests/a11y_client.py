#!/usr/bin/python3
"""A client of the accessibility bus that reads and drives the album program
as a screen reader's user does, one step a run. Each run connects anew, and
so has the program hand over its whole tree as every client that starts
does; it finds windows and widgets by their names, clicks with the pointer,
types keys, and leaves once the window it closed is gone.

  a11y_client.py STEP ARG...   (PHOTOS: the album's photo count)
    main                   the main window with its buttons
    view ROW TITLE         the Open of the main window's row ROW: window
                           TITLE read whole, then left with Escape
    hub                    Edit in the main window: the edit hub, read
    editor TITLE BUTTON    the Open of the hub's row of album TITLE: the
                           album editor read whole, then left with BUTTON
    editor-open TITLE      the album editor opened as by step editor and
                           read whole, and left open
    tab-walk KEYS          a click into the open album editor's first
                           comment view, then Tab typed KEYS times, the
                           editor read whole after each
    tab                    Tab typed where the keyboard is, and the client
                           gone at once
    editor-close BUTTON    BUTTON clicked (or Escape typed) in the album
                           editor, and the client gone at once, before the
                           editor is
    read-all               as a screen reader starts: every object the
                           program lists (its cache) asked its state, and
                           a value where it has one; then each window read
    hub-close BUTTON       BUTTON in the hub
    quit                   Close in the main window
Exits with 1 and a line on standard error when a step goes wrong.
"""
import os
import re
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, Gio, GLib  # noqa: E402

MAIN = "tavolin - photo albums"
HUB = "Edit"  # and the album editor
SHOWING = Atspi.StateType.SHOWING
ESCAPE = 0xFF1B
TAB = 0xFF09
KEY_SECONDS = 0.15
WAIT_SECONDS = 60
POLL_SECONDS = 0.05
PHOTO = re.compile(r"(^|/)p\d+\.jpg$")


def fail(text):
    sys.stderr.write("a11y_client %s: %s\n" % (" ".join(sys.argv[1:]), text))
    sys.exit(1)


def windows(title):
    """The program's shown windows named title, oldest first."""
    desktop = Atspi.get_desktop(0)
    for app in (desktop.get_child_at_index(i) for i in range(desktop.get_child_count())):
        if app is not None and app.get_name() == "tavolin":
            return [w for w in (app.get_child_at_index(k) for k in range(app.get_child_count()))
                    if w is not None and w.get_name() == title and w.get_state_set().contains(SHOWING)]
    return []


def wait(what, test):
    end = time.monotonic() + WAIT_SECONDS
    while time.monotonic() < end:
        try:
            found = test()
        except GLib.Error:  # an object gone meanwhile
            found = None
        if found:
            return found
        time.sleep(POLL_SECONDS)
    fail("waited in vain for " + what)


def new_window(title, old=()):
    paths = {w.path for w in old}
    return wait(title, lambda: next((w for w in windows(title) if w.path not in paths), None))


def wait_gone(window, title):
    wait(title + " gone", lambda: window.path not in {w.path for w in windows(title)})


def below(window):
    """Every object below window, each asked its states, as a screen
    reader's review of the whole window does."""
    stack = [window]
    while stack:
        o = stack.pop()
        states = o.get_state_set()
        yield o, states
        stack.extend(c for c in (o.get_child_at_index(i) for i in range(o.get_child_count())) if c)


def centre(o):
    e = o.get_extents(Atspi.CoordType.SCREEN)
    return e.x + e.width // 2, e.y + e.height // 2


def shown(window, role, name):
    """The shown objects of role named name, top to bottom."""
    hits = [o for o, states in below(window) if states.contains(SHOWING) and
            o.get_role_name() == role and o.get_name() == name]
    return sorted(hits, key=lambda o: centre(o)[1]) or fail("no %s '%s'" % (role, name))


def row_button(window, row, name):
    """The button named name on the line of the label row."""
    y = centre(shown(window, "label", row)[0])[1]
    return min(shown(window, "push button", name), key=lambda b: abs(centre(b)[1] - y))


def click(o):
    Atspi.generate_mouse_event(*centre(o), "b1c")


def key(window, keysym):
    # No window manager: the keyboard goes where the pointer is.
    Atspi.generate_mouse_event(*centre(window), "abs")
    Atspi.generate_keyboard_event(keysym, None, Atspi.KeySynthType.SYM)


def read_rows(title, window, *more):
    """The window read whole: a row for every photo, with its name, its
    book toggles and more."""
    seen = [(o.get_role_name(), o.get_name()) for o, _ in below(window)]
    for role, name in (("label", PHOTO), ("check box", re.compile("^Best$"))) + more:
        n = sum(1 for r, text in seen if r == role and name.search(text))
        if n != int(os.environ["PHOTOS"]):
            fail("%s shows %d %s '%s'" % (title, n, role, name.pattern))


def a11y_bus():
    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress",
                                None, GLib.VariantType.new("(s)"), 0, -1, None).unpack()[0]
    flags = (Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT |
             Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION)
    return Gio.DBusConnection.new_for_address_sync(address, flags, None, None)


def read_cache(bus):
    """Every object each program lists in its cache, asked its state and its
    value where it has one, by the path the list gives, as a screen reader
    that starts does. An object listed after its widget died has GTK
    answer with criticals."""
    def call(name, path, interface, method, args=None):
        return bus.call_sync(name, path, interface, method, args, None, 0, -1, None).unpack()

    apps = call("org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root",
                "org.a11y.atspi.Accessible", "GetChildren")[0]
    for name, _ in apps:
        try:
            items = call(name, "/org/a11y/atspi/cache", "org.a11y.atspi.Cache", "GetItems")[0]
        except GLib.Error:  # a program without a cache
            continue
        for (_, path), *rest in items:
            interfaces = rest[4]
            try:
                call(name, path, "org.a11y.atspi.Accessible", "GetState")
                if "org.a11y.atspi.Value" in interfaces:
                    call(name, path, "org.freedesktop.DBus.Properties", "Get",
                         GLib.Variant("(ss)", ("org.a11y.atspi.Value", "CurrentValue")))
            except GLib.Error:  # gone meanwhile
                pass


def main():
    step, args = sys.argv[1], sys.argv[2:]
    top = wait(MAIN, lambda: windows(MAIN))[0]
    if step == "main":
        for name in ("Edit", "Options", "Close"):
            shown(top, "push button", name)
    elif step == "view":
        row, title = args
        click(row_button(top, row, "Open"))
        window = new_window(title)
        read_rows(title, window)
        key(window, ESCAPE)
        wait_gone(window, title)
    elif step == "hub":
        click(shown(top, "push button", "Edit")[0])
        shown(new_window(HUB), "push button", "Cancel")
    elif step == "editor":
        title, button = args
        hub = wait(HUB, lambda: windows(HUB))[0]
        click(row_button(hub, title, "Open"))
        editor = new_window(HUB, [hub])
        read_rows("the editor", editor, ("radio button", re.compile("^Good$")))
        click(shown(editor, "push button", button)[0])
        wait_gone(editor, HUB)
        wait("the hub again", lambda: windows(HUB))
    elif step == "editor-open":
        hub = wait(HUB + " alone", lambda: len(windows(HUB)) == 1 and windows(HUB))[0]
        click(row_button(hub, args[0], "Open"))
        editor = new_window(HUB, [hub])
        read_rows("the editor", editor, ("radio button", re.compile("^Good$")))
    elif step == "tab-walk":
        editor = wait("the editor", lambda: windows(HUB)[1:])[0]
        views = [o for o, states in below(editor)
                 if o.get_role_name() == "text" and states.contains(SHOWING)]
        click(min(views, key=lambda o: centre(o)[::-1]))
        for _ in range(int(args[0])):
            Atspi.generate_keyboard_event(TAB, None, Atspi.KeySynthType.SYM)
            time.sleep(KEY_SECONDS)
            try:
                for _ in below(editor):
                    pass
            except GLib.Error:  # an object gone meanwhile
                pass
    elif step == "tab":
        Atspi.generate_keyboard_event(TAB, None, Atspi.KeySynthType.SYM)
    elif step == "editor-close":
        editor = wait("the editor", lambda: windows(HUB)[1:])[0]
        if args[0] == "Escape":
            key(editor, ESCAPE)
        else:
            click(shown(editor, "push button", args[0])[0])
    elif step == "read-all":
        try:
            read_cache(a11y_bus())
            for window in windows(MAIN) + windows(HUB):
                for _ in below(window):
                    pass
        except GLib.Error:  # an object gone meanwhile
            pass
    elif step == "hub-close":
        hub = wait(HUB, lambda: windows(HUB))[0]
        click(shown(hub, "push button", args[0])[0])
        wait_gone(hub, HUB)
    elif step == "quit":
        click(shown(top, "push button", "Close")[0])
    else:
        fail("no such step")


main()
