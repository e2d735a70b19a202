#pragma once
// What start-up hands the game's screens: sharing, the rating and the hint
// menu, each the one of the run. Start-up owns it and it outlives every
// screen, which keep a pointer to it.
#include "game/hint_menu_opener.h"
#include "social/social.h"

namespace orv {

struct ScreenFeatures {
    SocialFeatures social;
    HintMenuOpener& hintMenu;
};

} // namespace orv
