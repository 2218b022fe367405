#include "album/gui/present_again.h"

#include "album/engine/util.h"
#include "album/gui/destroyed_window.h"

namespace tavolin {

void present_again(Gtk::Window& window) {
  // Shown again, it would come back on a new X window.
  if (destroyed_from_outside(window)) return;
  if (ostype_iconify()) window.iconify();
  window.present();
}

}  // namespace tavolin
