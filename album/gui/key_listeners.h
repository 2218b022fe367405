#pragma once
// The accessibility bridge's listening to the keys typed.

namespace tavolin {

// From now on, a key listener taken off (the bridge takes its listeners off
// as the last accessibility client leaves) goes once the program next
// takes an event, not at once. GTK hands each key to its listeners by a
// walk of their list, and the bridge's listener waits for the registry's
// answer in a loop of its own that reads the bridge's messages: a client
// that left meanwhile took the listener off and freed its place in the
// list under the walk, which read on from freed memory (a crash now and
// then as keys were typed while clients came and went).
void remove_key_listeners_later();

}  // namespace tavolin
