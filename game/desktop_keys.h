#pragma once
// What desktop players expect from the keyboard: a typed letter taps the
// first keyboard tile with that letter, Backspace taps the rightmost movable
// answer tile back, Escape closes the open menu or goes back. Nothing
// happens while a system alert is open.
#include <string>

namespace orv {

void installDesktopKeys();
// One key as the handler receives it ("a", "ø", "Backspace", "Escape").
void handleDesktopKey(const std::string& key);

} // namespace orv
