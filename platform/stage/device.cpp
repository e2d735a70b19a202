/*
 * Finds device profiles by name in a fixed table and keeps the active one with the current engine,
 * where readers see it until the next set.
 */
#include "platform/stage/device.h"

#include "platform/base/current.h"

namespace orv {
namespace {

DeviceProfile& current() {
    return Current<DeviceProfile>::require();
}

struct ProfileRow {
    const char* name;
    const char* platform;
    const char* model;
    int w, h;
};
// The first row repeats DeviceProfile's defaults; deviceProfileNames() keeps this order, so it
// stays first.
constexpr ProfileRow kProfiles[] = {
    {"iphone5", "iPhone OS", "iPhone", 640, 1136},
    {"iphone4", "iPhone OS", "iPhone", 640, 960},
    {"ipad", "iPhone OS", "iPad", 768, 1024},
    {"ipad-retina", "iPhone OS", "iPad", 1536, 2048},
    {"android-phone", "Android", "Android Phone", 720, 1280},
    {"android-tablet", "Android", "Android Tablet", 1600, 2560},
};

} // namespace

bool deviceProfileByName(const std::string& name, DeviceProfile& out) {
    for (const auto& row : kProfiles) {
        if (name != row.name) continue;
        DeviceProfile p;
        p.name = row.name;
        p.platformName = row.platform;
        p.model = row.model;
        p.pixelWidth = row.w;
        p.pixelHeight = row.h;
        // Must be read before `out` is overwritten below.
        p.environment = out.environment; // --simulator is decided separately
        out = std::move(p);
        return true;
    }
    // An unknown name leaves `out` untouched.
    return false;
}

std::vector<std::string> deviceProfileNames() {
    std::vector<std::string> names;
    for (const auto& row : kProfiles)
        names.emplace_back(row.name);
    return names;
}

void setDeviceProfile(DeviceProfile profile) {
    current() = std::move(profile);
}
// The reference is to the stored profile itself, so a later setDeviceProfile() changes what it
// shows.
const DeviceProfile& deviceProfile() {
    return current();
}

} // namespace orv
