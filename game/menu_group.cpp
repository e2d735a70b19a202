/*
 * Turns a cancel press into a tap on the top bar's close button, or gives false without one.
 */
#include "game/menu_group.h"

#include "game/top_bar.h"

namespace orv {

bool MenuGroup::pressCancel() {
    if (!layers) return false;
    auto bar = topBar(*layers);
    return bar && bar->cb && tapMiddleOf(*bar->cb);
}

} // namespace orv
