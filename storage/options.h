#pragma once
// The run-time state that lives across screens: push messages and the
// application events share it. Start-up owns the one of the run and hands it
// by reference.
//
// Also here: the logical screen constants.
#include <optional>
#include <string>

#include "platform/stage/display.h"
#include "setup/rules.h"

namespace orv {

// ---- Logical screen (screenWidth / screenHeight come with the display tree) --
inline constexpr float sw = screenWidth;
inline constexpr float sh = screenHeight;
inline constexpr float cx = screenWidth / 2;  // 160
inline constexpr float cy = screenHeight / 2; // 284

struct Options {
    // Up at launch and for two seconds after a return from the background:
    // a push message then acts at once instead of asking.
    bool pushItWasSuspended = false;
    std::optional<std::string> theCurrentPushUrl; // the page the last message named
};

} // namespace orv
