#include "game/menu_group.h"

#include "game/top_bar.h"

namespace orv {

bool MenuGroup::pressCancel() {
    auto bar = topBar();
    return bar && bar->cb && tapMiddleOf(*bar->cb);
}

} // namespace orv
