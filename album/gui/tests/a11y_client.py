#!/usr/bin/python3
"""A client of the accessibility bus that reads and drives the album program
as a screen reader's user does, one step a run. Each run connects anew, and
so has the program hand over its whole tree as every client that starts
does; it finds windows and widgets by their names, clicks with the pointer,
types keys, and leaves once the window it closed is gone.

  a11y_client.py STEP ARG...   (PHOTOS: the album's photo count)
    main                   the main window with its buttons
    view ROW TITLE [COUNT] the Open of the main window's row ROW: window
                           TITLE (of COUNT photos, else PHOTOS) read whole,
                           opened on a photo, then left with Escape
    hub                    Edit in the main window: the edit hub, read
    editor TITLE BUTTON [DIR]
                           the Open of the hub's row of album TITLE: the
                           album editor read whole, then left with BUTTON;
                           with DIR, the Open of DIR's row has the focus then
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
  and on the newest window named WINDOW:
    press WINDOW BUTTON    BUTTON clicked
    type-in WINDOW TEXT [KEYS]
                           a click into the text TEXT, the keyboard there,
                           KEYS typed
    text-is WINDOW TEXT SHOWN
                           the text TEXT shows SHOWN
  and, as a keyboard's user goes (CARD: the new-album dialog's files):
    options                Options in the main window: the option dialog,
                           opened on its first entry, left with Escape
    new-album              New album in the hub: its files, each named by
                           its file, left with Cancel
    walk TITLE COUNT       the album editor of TITLE's row: Tab from its
                           first comment reaches every photo's comment and
                           judgement, photo by photo, and types nothing;
                           left with Cancel
    walk-view ROW COUNT    the read-only album of the main window's row ROW:
                           Tab from the first photo reaches every photo's
                           comment, and its button tells its judgement
    error-ok TITLE DIR     the editor of TITLE with its title emptied, OK:
                           the error box says why in a label of its own;
                           the editor stays open with the focus on its
                           title; the title given back, OK; then the Open
                           of DIR's row in the hub has the focus
    make-album DIR TITLE BROKEN
                           New album in the hub, the card's files, album
                           DIR titled TITLE, OK: the progress window is
                           told active by its title, its bars move; the
                           error box's log, reached by Tab, names the
                           card's unreadable file BROKEN; after its OK the
                           new hub's focus is on the Open of DIR's row
Every window read is read whole: none of its buttons, toggles, check
boxes, entries or text views, nor anything Tab stops at, may lack a
name.
Exits with 1 and a line on standard error when a step goes wrong.
"""
import os
import re
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, Gio, GLib  # noqa: E402

from a11y_tree import (  # noqa: E402
    ERROR, ESCAPE, FOCUSED, HUB, JUDGEMENTS, KEY_SECONDS, MAIN, PHOTO, PROGRESS, SENSITIVE,
    SHOWING, TAB, all_named, below, centre, click, comments, fail, Focus, focused_in, give_keyboard,
    in_scroll_pane, key, new_window, read_rows, row_button, shown, spoken, wait, wait_gone,
    windows)


def photo_of(o):
    return o.get_description() if PHOTO.search(o.get_description()) else o.get_name()


def check_walk(title, walked, count, judged):
    """Every photo's comment and judgement (judged(o, photo): whether o
    tells it) reached, photo by photo in their order."""
    controls = [o for o in walked if o.get_role_name() != "label"]
    photos = [photo_of(o) for o in controls]
    if photos != sorted(photos):
        fail("%s: Tab goes back to an earlier photo: %s" % (title, ", ".join(photos)))
    for photo in sorted(set(photos)):
        mine = [o for o in controls if photo_of(o) == photo]
        reached = "; ".join(spoken(o) for o in mine)
        if not any(o.get_role_name() == "text" and o.get_name() == "Comment" for o in mine):
            fail("%s: Tab never reaches the comment of %s, only %s" % (title, photo, reached))
        if not any(judged(o, photo) for o in mine):
            fail("%s: Tab never reaches the judgement of %s, only %s" % (title, photo, reached))
    if len(set(photos)) != count:
        fail("%s: Tab reaches %d photos of %d" % (title, len(set(photos)), count))


def hub_focus_on(hub, directory):
    """The focus in the hub, on the Open of directory's row."""
    o = focused_in("the hub", hub)
    if o.get_role_name() != "push button" or o.get_description() != directory:
        fail("the hub's focus is on %s, not on the Open of %s" % (spoken(o), directory))


class Told:
    """The titles of the windows told active and the values progress bars
    were told to take, as a screen reader hears of them (once the events
    are taken, as Focus.next takes them)."""

    def __init__(self):
        self.activated, self.bar_values = [], []
        self.listener = Atspi.EventListener.new(self.on_event)
        for kind in ("window:activate", "object:property-change:accessible-value"):
            self.listener.register(kind)

    def on_event(self, event):
        if event.type.startswith("window:activate"):
            self.activated.append(event.any_data)
            return
        try:
            if event.source.get_role_name() == "progress bar":
                self.bar_values.append(Atspi.Value.get_current_value(event.source))
        except GLib.Error:  # the window gone meanwhile
            pass


def make_album(args):
    """The step make-album."""
    directory, title, broken = args
    told, focus = Told(), Focus()
    hub = wait(HUB, lambda: windows(HUB))[0]
    click(shown(hub, "push button", "New album")[0])
    dialog = new_window("New album")
    click(shown(dialog, "push button", "Update")[0])
    wait("the card's files", lambda: broken in {o.get_name() for o, _ in below(dialog)
                                                if o.get_role_name() == "toggle button"})
    for name, text in (("Album", directory), ("Title", title)):
        entry = next(o for o, _ in below(dialog) if o.get_role_name() == "text" and
                     o.get_name() == name)
        Atspi.EditableText.set_text_contents(entry, text)
    click(shown(dialog, "push button", "OK")[0])
    box = new_window(ERROR)
    give_keyboard(box)
    log = focus.next("on Tab in the error box", lambda: Atspi.generate_keyboard_event(
        TAB, None, Atspi.KeySynthType.SYM), lambda o: o.get_role_name() != "push button")
    if log.get_role_name() != "label" or broken not in Atspi.Text.get_text(log, 0, -1):
        fail("Tab in the error box reaches %s, not a log naming %s" % (spoken(log), broken))
    if PROGRESS not in told.activated:
        fail("no progress window was told active, only %s" % told.activated)
    if not any(0 < value <= 1 for value in told.bar_values):
        fail("no progress bar was told to move: %s" % told.bar_values)
    click(shown(box, "push button", "OK")[0])
    wait_gone(hub, HUB)
    hub_focus_on(wait("the hub again", lambda: windows(HUB))[0], directory)


def open_editor(title):
    hub = wait(HUB, lambda: windows(HUB))[0]
    click(row_button(hub, title, "Open"))
    return hub, new_window(HUB, [hub])


def keyboard_step(step, args, top):
    """The steps of a keyboard's user; False for another step."""
    if step == "options":
        click(shown(top, "push button", "Options")[0])
        dialog = new_window("Options")
        o = focused_in("the option dialog", dialog)
        if o.get_role_name() != "text" or o.get_name() != "Import directory":
            fail("the option dialog opens on %s" % spoken(o))
        all_named("the option dialog", dialog)
        key(dialog, ESCAPE)
        wait_gone(dialog, "Options")
    elif step == "new-album":
        hub = wait(HUB, lambda: windows(HUB))[0]
        click(shown(hub, "push button", "New album")[0])
        dialog = new_window("New album")
        click(shown(dialog, "push button", "Update")[0])
        card = set(os.environ["CARD"].split())
        wait("the card's files", lambda: {o.get_name() for o, _ in below(dialog)
                                          if o.get_role_name() == "toggle button"} == card)
        all_named("the new-album dialog", dialog)
        click(shown(dialog, "push button", "Cancel")[0])
        wait_gone(dialog, "New album")
    elif step == "walk":
        title, count = args[0], int(args[1])
        focus = Focus()
        hub, editor = open_editor(title)
        give_keyboard(editor)
        before = comments(editor)
        first = min((o for o, _ in below(editor) if o.get_role_name() == "text" and
                     o.get_name() == "Comment"), key=lambda o: o.get_description())
        walked, past = focus.walk(focus.next("on a click into the first comment",
                                             lambda: click(first), lambda o: o.path == first.path))
        check_walk("the editor", walked, count,
                   lambda o, photo: o.get_role_name() == "radio button" and o.get_name() in JUDGEMENTS)
        if past.get_name() != "Title":
            fail("Tab goes on from the rows to %s, not the title" % spoken(past))
        if comments(editor) != before:
            fail("the walk changed the comments")
        click(shown(editor, "push button", "Cancel")[0])
        wait_gone(editor, HUB)
    elif step == "walk-view":
        row, count = args[0], int(args[1])
        focus = Focus()
        click(row_button(top, row, "Open"))
        window = new_window("Open")
        first = focused_in("the read-only album", window)
        walked, _ = focus.walk(first)
        check_walk("the read-only album", walked, count,
                   lambda o, photo: o.get_role_name() == "push button" and o.get_name() == photo and
                   o.get_description().split(", ")[0] in JUDGEMENTS)
        key(window, ESCAPE)
        wait_gone(window, "Open")
    elif step == "make-album":
        make_album(args)
    elif step == "error-ok":
        title, directory = args
        hub, editor = open_editor(title)
        entry = next(o for o, _ in below(editor) if o.get_role_name() == "text" and
                     o.get_name() == "Title")
        Atspi.EditableText.set_text_contents(entry, "")
        click(shown(editor, "push button", "OK")[0])
        box = new_window(ERROR)
        told = [Atspi.Text.get_text(o, 0, -1) for o, states in below(box)
                if o.get_role_name() == "label" and states.contains(SHOWING) and
                not in_scroll_pane(o, box)]
        if "The title is empty." not in told:
            fail("the error box says %s outside a scroll pane" % told)
        click(shown(box, "push button", "OK")[0])
        wait_gone(box, ERROR)
        ok = shown(editor, "push button", "OK")[0]
        wait("the editor's save", lambda: ok.get_state_set().contains(SENSITIVE))
        o = focused_in("the editor", editor)
        if o.get_role_name() != "text" or o.get_name() != "Title":
            fail("after the error box the editor's focus is on %s, not its title" % spoken(o))
        Atspi.EditableText.set_text_contents(entry, title)
        click(ok)
        wait_gone(editor, HUB)
        hub_focus_on(wait("the hub again", lambda: windows(HUB))[0], directory)
    else:
        return False
    return True


def window_step(step, args):
    """The steps on the newest window of a title; False for another step."""
    if step not in ("press", "type-in", "text-is"):
        return False
    window = wait(args[0], lambda: windows(args[0]))[-1]
    if step == "press":
        click(shown(window, "push button", args[1])[0])
        return True
    text, keys = shown(window, "text", args[1])[0], "".join(args[2:])
    if step == "text-is" and Atspi.Text.get_text(text, 0, -1) != keys:
        fail("%s shows '%s'" % (spoken(text), Atspi.Text.get_text(text, 0, -1)))
    if step == "type-in":
        give_keyboard(window)
        click(text)
        wait("the keyboard in " + spoken(text), lambda: text.get_state_set().contains(FOCUSED))
        if keys:
            Atspi.generate_keyboard_event(0, keys, Atspi.KeySynthType.STRING)
            wait(keys + " typed", lambda: keys in Atspi.Text.get_text(text, 0, -1))
    return True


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
    if keyboard_step(step, args, top) or window_step(step, args):
        pass
    elif step == "main":
        for name in ("Edit", "Options", "Close"):
            shown(top, "push button", name)
        all_named("the main window", top)
    elif step == "view":
        row, title = args[:2]
        click(row_button(top, row, "Open"))
        window = new_window(title)
        read_rows(title, window, count=int(args[2]) if args[2:] else None)
        o = focused_in(title, window)
        if o.get_role_name() != "push button" or not PHOTO.search(o.get_name()):
            fail("%s opens on %s, not a photo" % (title, spoken(o)))
        key(window, ESCAPE)
        wait_gone(window, title)
    elif step == "hub":
        click(shown(top, "push button", "Edit")[0])
        hub = new_window(HUB)
        shown(hub, "push button", "Cancel")
        all_named("the hub", hub)
    elif step == "editor":
        title, button = args[:2]
        hub, editor = open_editor(title)
        read_rows("the editor", editor, ("radio button", re.compile("^Good$")))
        click(shown(editor, "push button", button)[0])
        wait_gone(editor, HUB)
        hub = wait("the hub again", lambda: windows(HUB))[0]
        if args[2:]:
            hub_focus_on(hub, args[2])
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
