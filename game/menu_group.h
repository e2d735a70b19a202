#pragma once
// An overlay menu (settings, how-to-play, hint menu): the top bar's close
// button reaches it through its holder (sg.info, the hint shop) and calls
// its close operation.
#include "platform/stage/display.h"
#include "setup/layers.h"
#include "ui/key_actions.h"

#include <functional>
#include <memory>

namespace orv {

struct MenuGroup : Group, KeyActions {
    std::function<void()> close;
    const Layers* layers = nullptr; // where the top bar is; start-up's
    // Escape is the top bar's close button; Return reaches nothing under a menu.
    bool pressCancel() override;
    [[nodiscard]] bool coversBelow() const override { return true; }
};

// Closes the menu behind `weak`, if it is an open menu with a close operation.
inline void closeMenu(const std::weak_ptr<Group>& weak) {
    if (auto menu = std::dynamic_pointer_cast<MenuGroup>(weak.lock()))
        if (menu->close && !menu->isRemoved()) menu->close();
}

} // namespace orv
