"""What the accessibility clients of the album program's tests share: the
program's window titles, and how a client finds windows and controls by
their names, waits for them, clicks, types keys and reads a window whole,
as a screen reader does."""
import os
import re
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

MAIN = "tavolin - photo albums"
HUB = "Edit"  # and the album editor
ERROR = "Error"  # a message box is named by its kind
PROGRESS = "progress window"  # the progress window's title of its own
SHOWING = Atspi.StateType.SHOWING
VISIBLE = Atspi.StateType.VISIBLE
SENSITIVE = Atspi.StateType.SENSITIVE
FOCUSED = Atspi.StateType.FOCUSED
FOCUSABLE = Atspi.StateType.FOCUSABLE
ESCAPE = 0xFF1B
TAB = 0xFF09
KEY_SECONDS = 0.15
# Controls that a screen reader names by their own name.
NAMED_ROLES = {"push button", "toggle button", "check box", "radio button", "text", "spin button"}
JUDGEMENTS = {"Good", "Subtle", "Fail"}
# The most keys a walk through the rows takes.
WALK_KEYS = 400
# How long after the last news of a focus move a walk takes it as done.
SETTLE_SECONDS = 0.06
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


def give_keyboard(window):
    """The keyboard to window, as a window manager gives it to a window
    that opens: without one it goes where the pointer is only until a
    program presents a window of its own, which takes it for good."""
    Atspi.generate_mouse_event(*centre(window), "abs")
    # The newest X window of its title: a dialog over another of the same.
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name",
                            "^%s$" % re.escape(window.get_name())],
                           capture_output=True, text=True).stdout.split()
    if not found:
        fail("no X window named " + window.get_name())
    subprocess.run(["xdotool", "windowfocus", "--sync", max(found, key=int)], check=True,
                   timeout=WAIT_SECONDS)


def read_rows(title, window, *more, count=None):
    """The window read whole: a row for every photo, with its name, its
    book toggles and more; no control without a name."""
    seen = [(o.get_role_name(), o.get_name()) for o, _ in below(window)]
    for role, name in (("label", PHOTO), ("check box", re.compile("^Best$"))) + more:
        n = sum(1 for r, text in seen if r == role and name.search(text))
        if n != (count or int(os.environ["PHOTOS"])):
            fail("%s shows %d %s '%s'" % (title, n, role, name.pattern))
    all_named(title, window)


def all_named(title, window):
    """Every control of window, shown or scrolled away, and everything Tab
    stops at has a name."""
    nameless = [o.get_role_name() for o, states in below(window)
                if states.contains(VISIBLE) and not o.get_name() and
                (o.get_role_name() in NAMED_ROLES or states.contains(FOCUSABLE))]
    if nameless:
        fail("%s has %d controls without a name: %s" % (title, len(nameless), ", ".join(nameless[:5])))


def spoken(o):
    return "%s '%s' (%s)" % (o.get_role_name(), o.get_name(), o.get_description())


def focused_in(title, window):
    """The object of window that has the keyboard's focus, once window has
    the keyboard."""
    give_keyboard(window)
    return wait("a focused control in " + title,
                lambda: next((o for o, states in below(window) if states.contains(FOCUSED)), None))


class Focus:
    """The controls the focus goes to, as a screen reader learns of them."""

    def __init__(self):
        self.reached = []
        self.listener = Atspi.EventListener.new(self.on_event)
        self.listener.register("object:state-changed:focused")

    def on_event(self, event):
        if event.detail1 == 1:
            self.reached.append(event.source)

    def next(self, what, act, test=lambda o: True):
        """act(), then the control it gave the focus to and that passes
        test: the last told to have it once the news of the move are all
        in (a control's news may come late, after the next one's)."""
        self.reached.clear()
        act()
        context = GLib.MainContext.default()
        end = time.monotonic() + WAIT_SECONDS
        quiet = None
        while time.monotonic() < end:
            told = len(self.reached)
            while context.iteration(False):
                pass
            if len(self.reached) != told or not self.reached:
                quiet = None
            elif quiet is None:
                quiet = time.monotonic() + SETTLE_SECONDS
            elif time.monotonic() > quiet:
                found = [o for o in self.reached if test(o) and
                         o.get_state_set().contains(FOCUSED)]
                if found:
                    return found[-1]
            time.sleep(POLL_SECONDS / 5)
        fail("no control took the focus " + what)

    def walk(self, first):
        """The controls Tab reaches from first while it stays in the rows
        (their labels, or controls of a photo), and the one past them."""
        walked = [first]
        for _ in range(WALK_KEYS):
            # Each Tab moves on: news of the control it leaves is old news.
            o = self.next("after Tab", lambda: Atspi.generate_keyboard_event(
                TAB, None, Atspi.KeySynthType.SYM), lambda o: o.path != walked[-1].path)
            if o.get_role_name() != "label" and not PHOTO.search(o.get_name()) and \
                    not PHOTO.search(o.get_description()):
                return walked, o
            walked.append(o)
        fail("Tab never left the rows")


def comments(window):
    """The text of every comment view of window, by its photo."""
    return {o.get_description(): Atspi.Text.get_text(o, 0, -1) for o, _ in below(window)
            if o.get_role_name() == "text" and o.get_name() == "Comment"}


def in_scroll_pane(o, top):
    while o is not None and o != top:
        if o.get_role_name() == "scroll pane":
            return True
        o = o.get_parent()
    return False
