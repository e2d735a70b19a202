#pragma once
// What start-up hands the game's screens: sharing, the rating, the hint
// menu and the promotions, each the one of the run. Start-up owns it and it
// outlives every screen, which keep a pointer to it.
#include "game/hint_menu_opener.h"
#include "promo/promotions.h"
#include "social/social.h"

#include <optional>

namespace orv {

struct ScreenFeatures {
    SocialFeatures social;
    HintMenuOpener& hintMenu;
    // The more-apps button and the carousel at the main menu's foot; none
    // where a test builds screens without the promotion features.
    std::optional<PromoFeatures> promos;
};

} // namespace orv
