#pragma once
// The (emulated) device: what the system reports about it, and the pixel
// size the logical stage is stretched to.
#include "platform/stage/display.h"

#include <string>
#include <vector>

namespace orv {

// What the system reports about the (emulated) device.
struct DeviceProfile {
    std::string name = "iphone5";           // --device name
    std::string platformName = "iPhone OS"; // "Android" on Android devices
    std::string model = "iPhone";           // "iPhone", "iPad", or the Android model
    int pixelWidth = 640, pixelHeight = 1136;
    std::string environment = "device"; // "simulator" with --simulator
    // Logical <-> pixel conversion; the stage is stretched in each direction
    // separately, so there is no letterbox origin.
    [[nodiscard]] float contentScaleX() const {
        return screenWidth / static_cast<float>(pixelWidth);
    }
    [[nodiscard]] float contentScaleY() const {
        return screenHeight / static_cast<float>(pixelHeight);
    }
    [[nodiscard]] float screenOriginX() const { return 0; }
    [[nodiscard]] float screenOriginY() const { return 0; }
};
// Known profiles by --device name; false for an unknown name.
[[nodiscard]] bool deviceProfileByName(const std::string& name, DeviceProfile& out);
// Every known --device name, default first (for --help).
[[nodiscard]] std::vector<std::string> deviceProfileNames();
void setDeviceProfile(DeviceProfile profile);
[[nodiscard]] const DeviceProfile& deviceProfile();

} // namespace orv
