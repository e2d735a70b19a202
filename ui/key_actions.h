#pragma once
// What Return and Escape do on whatever is shown. A screen, panel or menu
// that has a default button or something to close derives from KeyActions
// beside the display group; the desktop keys ask the topmost shown one
// first, so a new menu plugs in by deriving, with no list to extend.
#include "platform/stage/display.h"

namespace orv {

struct KeyActions {
    virtual ~KeyActions() = default;
    // Return: presses the default button as a tap would; false when there is none now.
    virtual bool pressDefault() { return false; }
    // Escape: closes what it shows (an enlarged photo, the menu itself);
    // false when there is nothing to close.
    virtual bool pressCancel() { return false; }
    // A panel over everything beneath it (a menu, the win panel): keys that
    // it does not take go no further down.
    [[nodiscard]] virtual bool coversBelow() const { return false; }
};

enum class KeyAction { Default, Cancel };

// Offers the action to the shown KeyActions under `root`, topmost first,
// down to the first that takes it or covers what is below. True when one took it.
bool offerKeyAction(DisplayObject& root, KeyAction action);

// Presses a button the way a tap on its middle would: the same listeners,
// the same guards (a hidden or covered button is not reached). False when
// it is not shown.
bool tapMiddleOf(const DisplayObject& button);

} // namespace orv
