#pragma once
// The accessibility bridge's list of the program's objects, the one a
// client that starts asks for.

namespace tavolin {

// From now on, an accessible that the bridge lets go of while it lives on
// is watched until its end, when the bridge's list is told that it is
// gone, as the bridge's registry tells it. The list holds no reference of
// its own and learns of an object's end only from the registry, which
// watches each object it numbered. But the registry lets go of an object
// on hearing of its widget's death, or when it is disposed, and leaves its
// number in it: when the list took such an object again, from a walk of
// its own that a window's change started (a hub's rows rebuilt and the hub
// closed before the walk ran), the registry took the number for a
// registration and watched it no more, and the next client that read the
// list after the object was freed had the program read freed memory. Nothing
// is done without the bridge, or with a bridge whose list watches its
// objects itself.
void watch_released_accessibles();

}  // namespace tavolin
