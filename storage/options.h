#pragma once
// The run-time state several screens share. storage/ is the lowest game
// layer, so every game module (ui, sound, content, game, social, promo, push)
// can read it.
//
// Also here: the logical screen globals and the device profile flags, set once
// by start-up before any other module reads them.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/stage/display.h"
#include "storage/rules.h"

namespace orv {

// ---- Logical screen (screenWidth / screenHeight come with the display tree) --
inline constexpr float sw = screenWidth;
inline constexpr float sh = screenHeight;
inline constexpr float cx = screenWidth / 2;  // 160
inline constexpr float cy = screenHeight / 2; // 284

// ---- Device profile (set by start-up, read everywhere) --------------------
inline bool isAndroid = false;
inline bool isIpad = false;
inline bool isTall = false;

// Which screen is in front: none before the shell is built.
enum class SlideType { None, MainMenu, Quiz };

struct Options {
    // ---- Shared run-time state -------------------------------------------
    SlideType currentSlideType = SlideType::None;
    bool coinsAlertShown = false;   // the hint menu is open
    bool infoShown = false;         // the settings or info menu is open
    bool soundStatus = true;
    bool pushItWasSuspended = false;
    bool disableButtons = false;
    bool promoImageIsShown = false;

    std::map<std::string, std::vector<int>> levels; // bonus word numbers per category
    std::optional<std::string> theCurrentPushUrl;
};

// The global table. Start-up fills it; shutdown resets it to Options{}.
inline Options options;

} // namespace orv
