#include "game/purchase_popup.h"

#include "content/lang.h"
#include "platform/stage/transition.h"
#include "storage/options.h"
#include "ui/text_layout.h"
#include "ui/widgets.h"

namespace orv {

namespace {

constexpr double kFadeMs = 600;
constexpr double kShownMs = 2000; // from creation to the start of the fade-out

} // namespace

std::shared_ptr<Group> showPurchasePopup(const Rules& rules, const Lang& lang, HintKind kind,
                                         int amount) {
    auto g = newGroup(nullptr); // above everything on the stage at this moment
    g->name = "purchasePopup";
    g->x = cx;
    g->y = cy;

    if (auto plate = newImage(g.get(), "images/purchased_plate.png", 160, 160))
        plate->name = "plate";
    const std::string picture =
        kind == HintKind::Bomb ? "images/purchased_bomb.png" : "images/purchased_reveal.png";
    auto img = newImage(g.get(), picture, 100, 100);
    if (img) {
        img->name = "img";
        img->y = -20;
    }
    if (amount > 0) {
        if (img) {
            img->x = -30;
            img->xScale = img->yScale = 0.8f;
        }
        newText(g.get(), "X", 0, -10, rules.headlineFont, 20)->name = "times";
        auto count = newText(g.get(), std::to_string(amount), 0, -10, rules.headlineFont, 40);
        count->name = "amount";
        scaleToBox(count.get(), 40, std::nullopt);
        count->anchorX = 0;
        count->x = 20;
    }
    auto caption = newText(g.get(), makeUppercase(lang.get("purchased_general")), 4, 40,
                           rules.headlineFont, 24);
    caption->name = "caption";
    scaleToBox(caption.get(), 120, std::nullopt);

    animateAlpha(g, kFadeMs);
    Tween out;
    out.time = kFadeMs;
    out.delay = kShownMs;
    out.alpha = 0;
    std::weak_ptr<DisplayObject> weak = g;
    out.onComplete = [weak] {
        if (auto o = weak.lock()) o->removeSelf();
    };
    transitionTo(g, out);
    return g;
}

} // namespace orv
