#pragma once
// What a screen reader is told of a widget that is destroyed.

namespace tavolin {

// From now on, the accessible of every destroyed widget leaves the
// accessibility bridge before the program takes its next event, even while
// no accessibility client is connected. The bridge drops a dead accessible
// only when it hears of the death, which it listens for only while a client
// is connected, or when the accessible is finalized; but it holds each
// accessible it handed to a client for some fifteen seconds. A widget that
// dies after the client that read it has left (a screen reader's user who
// clicked OK, and the save took a second) stays listed, and GTK answers the
// next client's questions about its labels, buttons, toggles, entries and
// windows with criticals, and about a scroll bar with a widget no longer
// there.
void release_dead_accessibles();

}  // namespace tavolin
