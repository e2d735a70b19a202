#pragma once
// The shell: the top bar and the main menu, rebuilt from nothing. Called once
// at start-up and again after a language change or a level restart, into
// `layers` (whose main group it replaces), which the screens see read-only.
#include "game/screen_features.h"

namespace orv {

void rebuildShell(Layers& layers, const ScreenFeatures& features);

} // namespace orv
