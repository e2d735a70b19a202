#pragma once
// The display layers every screen builds into, stacked bottom to top over the
// background picture: sg (the main group mg with the main menu or the
// category screen; the settings and info menus), pg (the hint menu), tg (the
// top bar). Popups created without a parent lie above all of them.
// Start-up owns the one Layers of the run, creates them at start and drops
// them at shutdown; the screens are handed it.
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

struct Layers {
    std::shared_ptr<Image> background;
    std::shared_ptr<ScreenLayer> sg;
    std::shared_ptr<Group> pg;
    std::shared_ptr<Group> tg;
    std::shared_ptr<MainGroup> mg; // the shell, once built
};

// The screen in front of the shell; none without one.
[[nodiscard]] inline SlideType currentSlideType(const Layers& layers) {
    return layers.mg ? layers.mg->currentSlideType : SlideType::None;
}

} // namespace orv
