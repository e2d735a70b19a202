#pragma once
// The keyboard and gamepad focus: one of the controls the player can touch
// now (a visible object with a touch listener, not dimmed, not under a
// plate that takes every touch), found from the display tree itself so a
// new screen needs no list. Tab goes in reading order, the arrows to the
// nearest control that way, a press is a whole touch on the focused one.
// A ring shows it once a key or the pad moved it; the mouse hides it.
#include "platform/stage/display.h"

#include <memory>
#include <vector>

namespace orv {

enum class FocusMove { Next, Previous, Up, Down, Left, Right };

// Everything that can take the focus now, in reading order (rows from the
// top, each from the left).
[[nodiscard]] std::vector<std::shared_ptr<DisplayObject>> focusableControls();
// Moves the focus (from nothing: to the first control, or the last for
// Previous) and shows the ring. False when there is nothing to focus.
bool moveFocus(FocusMove move);
// The focused control while its ring shows; null otherwise.
[[nodiscard]] DisplayObject* focusedControl();
// Whether the player put the focus where it is (a key or the pad moved it
// there, or it came back there): Return presses it then. Focus that a menu
// or alert took on opening is not, and Return keeps its own meaning there.
[[nodiscard]] bool focusChosen();
// A whole touch (began, ended) on the focused control, as a tap on its
// middle; false when nothing is focused.
bool pressFocused();
// The same whole touch on a given control, shown and not removed; the
// touch goes to it alone, whatever lies above its middle.
bool pressControl(DisplayObject& obj);
// A key or pad button came: from now on a menu that opens takes the focus
// (and shows it) even when nothing had it.
void noteKeyInput();
// The pointer was used: the ring goes (the focus is remembered for the
// next key).
void hideFocusRing();
// Once a frame: a focus whose control was covered by a menu moves into the
// menu (and comes back when the menu goes), one that vanished goes to the
// nearest control, and the ring follows its control.
void updateFocus();
// The ring itself (what keeps itself on top leaves it above).
[[nodiscard]] bool isFocusRing(const DisplayObject& obj);

// One engine's focus. The engine owns it; the functions above act on the
// current engine's.
struct FocusState {
    std::weak_ptr<DisplayObject> current;
    // Where the focus was before each menu or alert now open took it.
    std::vector<std::weak_ptr<DisplayObject>> saved;
    Bounds lastBox;        // where the focused control last was
    bool hadFocus = false; // something had the focus (it may have gone since)
    // The menus' and alerts' plates seen on top so far (one seen again when
    // the menu above it closes is no new menu).
    std::vector<std::weak_ptr<DisplayObject>> plates;
    bool ringShown = false;
    bool chosen = false;
    std::shared_ptr<Group> ring;
};

} // namespace orv
