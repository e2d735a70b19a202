/*
 * Builds a notice that comes and goes without further help from its caller. The plate, the hint
 * picture, an optional amount and an uppercase caption are all placed around the origin of one
 * group, which itself sits at the screen centre. A fade-in and a delayed fade-out are started
 * together on that group, and the end of the second removes it.
 */
#include "game/purchase_popup.h"

#include "content/lang.h"
#include "platform/stage/transition.h"
#include "storage/options.h"
#include "ui/place.h"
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
    applyPlace(*g, {.name = "purchasePopup", .x = cx, .y = cy});

    placeImage(*g, "images/purchased_plate.png", 160, 160, {.name = "plate"});
    const std::string picture =
        kind == HintKind::Bomb ? "images/purchased_bomb.png" : "images/purchased_reveal.png";
    // With an amount the picture moves left and shrinks for "X" and the amount.
    placeImage(*g, picture, 100, 100,
               amount > 0 ? Place{.name = "img", .x = -30, .y = -20, .scale = 0.8f}
                          : Place{.name = "img", .y = -20});
    if (amount > 0) {
        placeText(*g, "X", rules.headlineFont, 20, {.name = "times", .x = 0, .y = -10});
        auto count = placeText(*g, std::to_string(amount), rules.headlineFont, 40,
                               {.name = "amount", .x = 20, .y = -10, .anchor = Point{0, 0.5f}});
        // Anchored at its left edge, a long amount is squeezed to reach from x 20 to 60 at most.
        scaleToBox(count.get(), 40, std::nullopt);
    }
    auto caption = placeText(*g, makeUppercase(lang.get("purchased_general")), rules.headlineFont,
                             24, {.name = "caption", .x = 4, .y = 40});
    scaleToBox(caption.get(), 120, std::nullopt);

    animateAlpha(g, kFadeMs);
    Tween out;
    out.time = kFadeMs;
    // Counted from creation: the fade-out runs from 2000 to 2600 ms, long after the 600 ms fade-in
    // has let go of the alpha.
    out.delay = kShownMs;
    out.alpha = 0;
    // Held weakly, so the pending callback does not keep the popup alive; if it has already gone,
    // the lock fails and nothing happens.
    std::weak_ptr<DisplayObject> weak = g;
    out.onComplete = [weak] {
        if (auto o = weak.lock()) o->removeSelf();
    };
    transitionTo(g, out);
    return g;
}

} // namespace orv
