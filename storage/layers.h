#pragma once
// The display layers every screen builds into, stacked bottom to top over the
// background picture: sg (the main group mg with the main menu or the
// category screen; the settings and info menus), pg (the hint menu), tg (the
// top bar). Popups created without a parent lie above all of them.
// Start-up creates them; shutdown drops them.
#include "platform/stage/display.h"

#include <memory>

namespace orv {

// The bottom layer; also holds the open settings or info menu as `info`.
struct ScreenLayer : Group {
    std::shared_ptr<Group> info;
};

// Which screen is in front: none before the shell is built.
enum class SlideType { None, MainMenu, Quiz };

// The main group: the main menu or the category screen, and the top bar
// (which lives in tg but belongs to this shell).
struct MainGroup : Group {
    SlideType currentSlideType = SlideType::None;
    std::shared_ptr<Group> main;
    std::shared_ptr<Group> cat;
    std::shared_ptr<Group> bar;
};

inline std::shared_ptr<Image> background;
inline std::shared_ptr<ScreenLayer> sg;
inline std::shared_ptr<Group> pg;
inline std::shared_ptr<Group> tg;
inline std::shared_ptr<MainGroup> mg;

// The screen in front of the shell; none without one.
[[nodiscard]] inline SlideType currentSlideType() {
    return mg ? mg->currentSlideType : SlideType::None;
}

} // namespace orv
