/*
 * Builds start-up's two overlays: a picture group that a transition fades and then removes, and a
 * label that nothing here takes away.
 */
#include "startup/splash.h"

#include "platform/stage/transition.h"
#include "storage/options.h"
#include "ui/widgets.h"

namespace orv {

std::shared_ptr<Group> showSplash(const Rules& rules) {
    auto splash = newGroup(nullptr);
    splash->name = "splash";
    splash->insert(createTouchCancelPlate());
    const char* picture = rules.device.isTall ? "Default-568h@2x.png" : "Default.png";
    // Without a picture, the touch plate still goes through the same fade and removal.
    if (auto img = newImage(splash.get(), picture, sw, sh)) {
        img->x = cx;
        img->y = cy;
    }
    // Held weakly, the group is not kept alive by its own callback, which does nothing once it is
    // gone.
    std::weak_ptr<Group> weak = splash;
    Tween fade;
    fade.delay = 100;
    fade.time = 500;
    fade.alpha = 0.0f;
    fade.onComplete = [weak] {
        if (auto s = weak.lock()) s->removeSelf();
    };
    transitionTo(splash, std::move(fade));
    return splash;
}

std::shared_ptr<Text> showTestVersionLabel(const Rules& rules) {
    auto label = newText(nullptr, "TEST VERSION", cx, 0, rules.appFont, 48);
    label->name = "testVersionLabel";
    label->anchorY = 0;
    label->setFillColor(Color::rgb255(255, 0, 0));
    label->alpha = 0.5f;
    return label;
}

} // namespace orv
