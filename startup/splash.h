#pragma once
// The launch picture that dissolves into the main menu (touches reach
// nothing for its 600 ms), and the label that marks a test build.
#include "platform/stage/display.h"

#include <memory>

namespace orv {

struct Rules;

// Lies above everything; fades out after 100 ms over 500 ms, then removes itself.
std::shared_ptr<Group> showSplash(const Rules& rules);

// "TEST VERSION" in red at half opacity, centred at the top edge; stays.
std::shared_ptr<Text> showTestVersionLabel(const Rules& rules);

} // namespace orv
