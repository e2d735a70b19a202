#include "startup/device_profile.h"

#include "storage/options.h" // the logical screen

#include <cmath>

namespace orv {

DeviceFlags deviceFlagsFor(const DeviceProfile& p) {
    DeviceFlags f;
    f.isAndroid = p.platformName == "Android";
    // Pixels from the logical <-> pixel conversion; rounded, so the test for
    // exactly twice the logical width is not spoilt by float division.
    const double pixelWidth = std::round((screenWidth - 2 * p.screenOriginX()) / p.contentScaleX());
    const double pixelHeight =
        std::round((screenHeight - 2 * p.screenOriginY()) / p.contentScaleY());
    const double r = pixelWidth / screenWidth;
    f.isIpad = r > 1.7 && r != 2.0;
    f.isTall = !f.isAndroid && p.model == "iPhone" && pixelHeight > 960;
    return f;
}

} // namespace orv
