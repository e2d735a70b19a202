#pragma once
// The shell: the top bar and the main menu, rebuilt from nothing. Called once
// at start-up and again after a language change or a level restart.
#include "game/screen_features.h"

namespace orv {

void rebuildShell(const ScreenFeatures& features);

} // namespace orv
