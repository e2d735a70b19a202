/*
 * Table test of deviceFlagsFor: each row fills a DeviceProfile with a platform name, model and
 * pixel size, and the three flags that come back are compared with the row.
 */
#include "startup/device_profile.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

TEST(DeviceProfile, TabletAndTallFlagsFromThePixelSize) {
    struct Case {
        const char* platform;
        const char* model;
        int w, h;
        bool ipad, tall;
    };
    // The r in the rows is the width over 320, e.g. 768 / 320 = 2.4. isIpad follows r and not the
    // model: 720 / 320 = 2.25 sets it even for an Android phone, while 640 / 320 = 2 does not.
    const Case cases[] = {
        {"iPhone OS", "iPad", 768, 1024, true, false},        // r = 2.4
        {"iPhone OS", "iPad", 1536, 2048, true, false},       // r = 4.8
        {"iPhone OS", "iPhone", 640, 1136, false, true},      // r = 2 exactly: not a tablet
        {"iPhone OS", "iPhone", 640, 960, false, false},      // 960 high is not tall
        {"iPhone OS", "iPhone", 320, 480, false, false},      // r = 1
        {"iPhone OS", "iPod touch", 640, 1136, false, false}, // only an "iPhone" is tall
        {"Android", "Android Phone", 720, 1280, true, false}, // r = 2.25; Android never tall
        {"Android", "iPhone", 640, 1136, false, false},
    };
    for (const Case& c : cases) {
        DeviceProfile p;
        p.platformName = c.platform;
        p.model = c.model;
        p.pixelWidth = c.w;
        p.pixelHeight = c.h;
        const DeviceFlags f = deviceFlagsFor(p);
        EXPECT_EQ(f.isAndroid, std::string(c.platform) == "Android") << c.model << " " << c.w;
        EXPECT_EQ(f.isIpad, c.ipad) << c.model << " " << c.w << "x" << c.h;
        EXPECT_EQ(f.isTall, c.tall) << c.model << " " << c.w << "x" << c.h;
    }
}

} // namespace
} // namespace orv
