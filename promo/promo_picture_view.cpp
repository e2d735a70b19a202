// Showing a promotion picture: its layout by style, the close button with
// its countdown, and what a tap on it does.
#include "content/lang.h"
#include "platform/analytics/analytics.h"
#include "platform/stage/transition.h"
#include "platform/time/timer.h"
#include "promo/promo_files.h"
#include "promo/promo_pictures.h"
#include "storage/options.h"
#include "ui/place.h"
#include "ui/widgets.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace orv {

using promo::json;

namespace {

constexpr float kCloseSize = 40;
constexpr double kEntranceMs = 600;
constexpr long kLongestLock = 3600; // seconds; the picture itself can always be tapped away

// Where a style puts the picture and its close button ("top" unless named).
struct PictureLayout {
    std::string style;
    bool centred = false; // any style but "big", "top" and "bottom"
    float h = 0;          // the entry's height, which "top" and "bottom" slide by
    float width = sw, height = 0, x = cx, y = 0;
    float closeX = 0, closeY = 0;
    long lock = 0; // seconds before the close button can be pressed
};

PictureLayout layoutOf(const json& entry) {
    PictureLayout at;
    at.style = promo::textField(entry, "style").value_or("top");
    at.centred = at.style != "big" && at.style != "top" && at.style != "bottom";
    const float w =
        static_cast<float>(std::clamp(promo::numberField(entry, "w").value_or(sw), 1.0, 4.0 * sw));
    at.h =
        static_cast<float>(std::clamp(promo::numberField(entry, "h").value_or(300), 1.0, 4.0 * sh));
    const double lock = promo::numberField(entry, "locktime_paid").value_or(0);
    at.lock =
        std::min(kLongestLock, static_cast<long>(std::max(0.0, std::floor(std::min(lock, 1e6)))));
    // "top": screen wide, hanging from the top, the close button on its lower edge.
    at.height = at.h;
    at.y = at.h / 2;
    at.closeX = sw - 6 - kCloseSize / 2;
    at.closeY = at.h;
    if (at.style == "bottom") {
        at.y = sh - at.h / 2;
        at.closeY = sh - at.h;
        return at;
    }
    if (at.style == "big" || at.centred) {
        at.width = at.centred ? w : sw;
        at.height = at.centred ? at.h : sh;
        at.y = cy;
        at.closeX = sw - 2 - kCloseSize / 2;
        at.closeY = 2 + kCloseSize / 2;
    }
    return at;
}

void trackShow(const PictureLayout& at, const std::string& id, const std::string& link) {
    trackEvent("promo_show", "promo");
    trackEvent("promo_show_style_" + at.style, "promo");
    trackEvent("promo_show_id_" + id, "promo");
    trackEvent("promo_show_link_" + link, "promo");
}

void trackLink(const PictureLayout& at, const std::string& id, const std::string& link) {
    trackEvent("promo_link", "promo");
    trackEvent("promo_link_style_" + at.style, "promo");
    trackEvent("promo_link_id_" + id, "promo");
    trackEvent("promo_link_link_" + link, "promo");
}

// A release anywhere on `obj` does `act`.
TouchListener onRelease(std::function<void()> act) {
    return [act = std::move(act)](const TouchEvent& e) {
        if (e.phase == TouchPhase::Ended) act();
        return true;
    };
}

// The close button, and over it, while the lock lasts, a plate counting the
// seconds down, which then makes way for the button.
void addCloseButton(PromoPicture& pic, const PictureLayout& at,
                    const std::function<void()>& closeIt, const std::string& font) {
    pic.closeButton = placeImage(pic, "k_promo/close.png", kCloseSize, kCloseSize,
                                 {.name = "closeButton", .x = at.closeX, .y = at.closeY});
    if (auto button = pic.closeButton)
        button->setTouchListener(
            [closeIt, weakButton = std::weak_ptr<Image>(button)](const TouchEvent& e) {
                auto b = weakButton.lock();
                if (b && pressGrowPhase(e, *b, 1.05f)) {
                    trackEvent("promo_closed", "promo");
                    closeIt();
                }
                return true;
            });
    if (at.lock <= 0) return;
    if (pic.closeButton) pic.closeButton->isVisible = false;
    pic.closePlate = placeGroup(pic, {.name = "closePlate"});
    placeImage(*pic.closePlate, "k_promo/closeplate.png", kCloseSize, kCloseSize,
               {.x = at.closeX, .y = at.closeY, .onTouch = [](const TouchEvent&) { return true; }});
    pic.countdown =
        placeText(*pic.closePlate, std::to_string(at.lock), font, std::floor(kCloseSize / 2),
                  {.name = "countdown", .x = at.closeX, .y = at.closeY});
}

void runCountdown(const std::shared_ptr<PromoPicture>& pic, long lock) {
    auto remaining = std::make_shared<long>(lock);
    performWithDelay(
        pic, 1000,
        [weak = std::weak_ptr<PromoPicture>(pic), remaining] {
            auto p = weak.lock();
            if (!p) return;
            if (--*remaining > 0) {
                if (p->countdown) p->countdown->setText(std::to_string(*remaining));
                return;
            }
            if (p->closePlate) p->closePlate->removeSelf();
            p->closePlate.reset();
            p->countdown.reset();
            if (p->closeButton) p->closeButton->isVisible = true;
        },
        static_cast<int>(lock));
}

// "top" and "bottom" slide in from beyond the edge they hang from, close
// button included; the others fade in.
void enter(const std::shared_ptr<PromoPicture>& pic, const PictureLayout& at) {
    Tween in;
    in.time = kEntranceMs;
    if (at.style == "top" || at.style == "bottom") {
        in.easing = easing::outQuad;
        in.y = (at.style == "top" ? -(at.h + kCloseSize) : at.h + kCloseSize);
    } else {
        in.alpha = 0;
    }
    transitionFrom(pic, in);
}

} // namespace

void PromoPictures::show(const json& entry, const std::string& analyticsId) {
    const auto link = promo::promoLink(entry, env_.settings.android, env_.lang.language);
    if (!link) return;
    if (!promo::pictureUsable(picturePath())) return;
    const PictureLayout at = layoutOf(entry);
    promoImageIsShown_ = true;
    trackShow(at, analyticsId, *link);

    auto pic = std::make_shared<PromoPicture>();
    pic->name = "promoPicture";
    pic->link = *link;
    pic->style = at.style;
    pic->id = analyticsId;
    env_.layer.insert(pic);
    shown_.push_back(pic);
    std::weak_ptr<int> alive = remote_.life();
    const auto closeIt = [this, weak = std::weak_ptr<PromoPicture>(pic), alive] {
        if (alive.expired()) return;
        if (auto p = weak.lock()) close(*p);
    };
    const auto followLink = [this, alive, closeIt, at, id = analyticsId, link = *link] {
        if (alive.expired()) return;
        if (link != "none") {
            trackLink(at, id, link);
            env_.links.open(link);
        }
        closeIt();
    };

    // The centred style dims the game behind with half of a black plate.
    if (at.centred)
        pic->fade = placeImage(
            *pic, "k_promo/fade.png", sw, sh,
            {.name = "fade", .x = cx, .y = cy, .alpha = 0.5f, .onTouch = onRelease(closeIt)});
    pic->picture =
        placeImage(*pic, picturePath().string(), at.width, at.height,
                   {.name = "picture", .x = at.x, .y = at.y, .onTouch = onRelease(followLink)});
    addCloseButton(*pic, at, closeIt, env_.settings.appFont);
    if (at.lock > 0) runCountdown(pic, at.lock);
    enter(pic, at);
}

void PromoPictures::close(PromoPicture& picture) {
    picture.removeSelf();
    std::erase_if(shown_, [](const std::weak_ptr<PromoPicture>& w) {
        auto p = w.lock();
        return !p || p->isRemoved();
    });
    promoImageIsShown_ = !shown_.empty();
}

} // namespace orv
