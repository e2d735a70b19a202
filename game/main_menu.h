#pragma once
// The main menu: the column of large buttons (play with the current level,
// hints, settings and, until used once, rate).
#include "platform/display.h"
#include "promo/promotions.h"
#include "social/social.h"

#include <memory>
#include <optional>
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

struct MainMenu : Group {
    std::shared_ptr<Group> column; // the buttons (and the carousel), lifted by 20
    std::vector<std::shared_ptr<MenuButton>> btns;
    std::vector<std::string> buttonArray;
    bool buttonsPressed = false;
    std::shared_ptr<Group> moreBtn;
    std::shared_ptr<Group> moreCarousel;
    std::optional<SocialFeatures> social; // the rate button asks the rating
};

// `promos` places the more-apps button and the carousel at the menu's foot.
std::shared_ptr<MainMenu> createMainMenu(const SocialFeatures& social,
                                         const std::optional<PromoFeatures>& promos = std::nullopt);

} // namespace orv
