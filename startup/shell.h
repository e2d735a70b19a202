#pragma once
// The shell: the top bar and the main menu, rebuilt from nothing. Called once
// at start-up and again after a language change or a level restart.
#include "promo/promotions.h"
#include "social/social.h"

namespace orv {

void rebuildShell(const SocialFeatures& social, const PromoFeatures& promos);

} // namespace orv
