// The hidden screenshot button of test builds: a touch on the top edge saves
// the screen as it stands, for store pictures and bug reports. The desktop
// has no photo library, so the pictures land in the documents directory.
#include "content/content_tools.h"
#include "platform/engine/engine.h"
#include "platform/stage/capture.h"
#include "platform/stage/display.h"

namespace orv {

std::string screenshotFileName(long long seconds, int number) {
    return "screenshot_" + std::to_string(seconds) + "_" + std::to_string(number) + ".jpg";
}

std::shared_ptr<Rect> createScreenShotButton() {
    auto button = newRect(nullptr, screenWidth / 2, 25, 100, 50);
    button->name = "screenShotButton";
    button->alpha = 0;
    button->isHitTestable = true;
    auto shots = std::make_shared<int>(0);
    button->setTouchListener([shots](const TouchEvent& e) {
        if (e.phase == TouchPhase::Ended)
            captureScreen(screenshotFileName(wallClockSeconds(), ++*shots), Dir::Documents);
        return true;
    });
    return button;
}

} // namespace orv
