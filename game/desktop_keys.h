#pragma once
// What desktop players expect from the keyboard: a typed letter taps a free
// keyboard tile with that letter (or, lacking one, a letter it stands in
// for: e for É), Backspace taps the rightmost movable answer tile back,
// Return presses the default button of what is shown (an alert's confirming
// button, Next word, Play), Escape closes the topmost thing (an alert as its
// cancel button, an enlarged photo, a menu) or goes back.
#include "platform/stage/keys.h"

#include <string>

namespace orv {

// Start-up owns the one of the run and listens with it while the game runs.
class DesktopKeys final : public KeyListener {
public:
    // One key as the keyboard sends it ("a", "ø", "Backspace", "Escape", "Return").
    void keyPressed(const std::string& key) override;
};

} // namespace orv
