#pragma once
// Works out the device flags from what the system reports.
#include "platform/engine/engine.h"
#include "setup/rules.h"

namespace orv {

// isAndroid: the platform name is "Android". isIpad: the screen is more than
// 1.7 times the logical width in pixels, but not exactly twice (a 640 pixel
// phone). isTall: an "iPhone" more than 960 pixels high; never on Android.
[[nodiscard]] DeviceFlags deviceFlagsFor(const DeviceProfile& profile);

} // namespace orv
