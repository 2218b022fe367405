#pragma once
// The accessibility bridge's list of the program's objects, the one a
// client that starts asks for.

namespace tavolin {

// From now on, an accessible that the bridge lets go of while it lives on
// is watched until its end, and the bridge's list is then told that it is
// gone, as the bridge tells it itself. The list holds no reference of its
// own: it forgets an object only when the bridge's registry lets go of it,
// which the registry does when it hears of a widget's death or when the
// object is disposed, after which it no longer watches the object. But the
// list takes objects again from a walk of its own that a window's change
// has started (a hub's rows rebuilt, the hub closed before the walk): an
// object so taken again was listed unwatched, and read by the next client
// after it was freed. Nothing is done without the bridge, or with a bridge
// whose list watches its objects itself.
void watch_released_accessibles();

}  // namespace tavolin
