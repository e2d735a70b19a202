#pragma once
// The main menu: the column of large buttons (play with the current level,
// hints, settings and, until used once, rate).
#include "game/screen_features.h"
#include "platform/stage/display.h"
#include "ui/key_actions.h"

#include <memory>
#include <string>
#include <vector>

namespace orv {

struct MenuButton : Group {
    std::string type; // "play", "shop", "settings", "rate"
    std::shared_ptr<Image> img;
    std::shared_ptr<Group> caption;
    std::shared_ptr<Group> badge; // the play button's level badge
    float yy = 0;                 // resting height
};

struct MainMenu : Group, KeyActions {
    std::shared_ptr<Group> column; // the buttons (and the carousel), lifted by 20
    std::vector<std::shared_ptr<MenuButton>> btns;
    std::vector<std::string> buttonArray;
    bool buttonsPressed = false;
    std::shared_ptr<Group> moreBtn;
    std::shared_ptr<Group> moreCarousel;
    // The rating, the hint menu, and what the screens it opens are handed.
    const ScreenFeatures* features = nullptr;
    // Return plays.
    bool pressDefault() override;
};

std::shared_ptr<MainMenu> createMainMenu(const ScreenFeatures& features);

} // namespace orv
