// Showing a promotion picture: its layout by style, the close button with
// its countdown, and what a tap on it does.
#include "content/lang.h"
#include "platform/analytics/analytics.h"
#include "platform/stage/transition.h"
#include "platform/time/timer.h"
#include "promo/promo_files.h"
#include "promo/promo_pictures.h"
#include "storage/options.h"
#include "ui/widgets.h"

#include <algorithm>
#include <cmath>

namespace orv {

using promo::json;

namespace {

constexpr float kCloseSize = 40;
constexpr double kEntranceMs = 600;
constexpr long kLongestLock = 3600; // seconds; the picture itself can always be tapped away

std::shared_ptr<Image> closeImage(Group* parent, const std::string& file, float x, float y) {
    auto img = newImage(parent, file, kCloseSize, kCloseSize);
    if (img) {
        img->x = x;
        img->y = y;
    }
    return img;
}

} // namespace

void PromoPictures::show(const json& entry, const std::string& analyticsId) {
    const auto link = promo::promoLink(entry, env_.settings.android, env_.lang.language);
    if (!link) return;
    if (!promo::pictureUsable(picturePath())) return;
    const std::string style = promo::textField(entry, "style").value_or("top");
    const float w =
        static_cast<float>(std::clamp(promo::numberField(entry, "w").value_or(sw), 1.0, 4.0 * sw));
    const float h =
        static_cast<float>(std::clamp(promo::numberField(entry, "h").value_or(300), 1.0, 4.0 * sh));
    const long lock = std::min(
        kLongestLock,
        static_cast<long>(std::max(
            0.0,
            std::floor(std::min(promo::numberField(entry, "locktime_paid").value_or(0), 1e6)))));

    promoImageIsShown_ = true;
    trackEvent("promo_show", "promo");
    trackEvent("promo_show_style_" + style, "promo");
    trackEvent("promo_show_id_" + analyticsId, "promo");
    trackEvent("promo_show_link_" + *link, "promo");

    auto pic = std::make_shared<PromoPicture>();
    pic->name = "promoPicture";
    pic->link = *link;
    pic->style = style;
    pic->id = analyticsId;
    env_.layer.insert(pic);
    shown_.push_back(pic);
    std::weak_ptr<PromoPicture> weak = pic;
    std::weak_ptr<int> alive = remote_.life();
    auto closeIt = [this, weak, alive] {
        if (alive.expired()) return;
        if (auto p = weak.lock()) close(*p);
    };

    const bool centred = style != "big" && style != "top" && style != "bottom";
    if (centred) {
        pic->fade = newImage(pic.get(), "k_promo/fade.png", sw, sh);
        if (pic->fade) {
            pic->fade->name = "fade";
            pic->fade->alpha = 0.5f; // the plate is plain black: half of it dims the game behind
            pic->fade->x = cx;
            pic->fade->y = cy;
            pic->fade->setTouchListener([closeIt](const TouchEvent& e) {
                if (e.phase == TouchPhase::Ended) closeIt();
                return true;
            });
        }
    }

    float pw = sw, ph = h, px = cx, py = h / 2; // "top"
    float closeX = sw - 6 - kCloseSize / 2, closeY = h;
    if (style == "big") {
        ph = sh;
        py = cy;
        closeX = sw - 2 - kCloseSize / 2;
        closeY = 2 + kCloseSize / 2;
    } else if (style == "bottom") {
        py = sh - h / 2;
        closeY = sh - h;
    } else if (centred) {
        pw = w;
        py = cy;
        closeX = sw - 2 - kCloseSize / 2;
        closeY = 2 + kCloseSize / 2;
    }
    pic->picture = newImage(pic.get(), picturePath().string(), pw, ph);
    if (pic->picture) {
        pic->picture->name = "picture";
        pic->picture->x = px;
        pic->picture->y = py;
        const std::string openLink = *link, pictureStyle = style, pictureId = analyticsId;
        pic->picture->setTouchListener(
            [this, closeIt, alive, openLink, pictureStyle, pictureId](const TouchEvent& e) {
                if (e.phase != TouchPhase::Ended || alive.expired()) return true;
                if (openLink != "none") {
                    trackEvent("promo_link", "promo");
                    trackEvent("promo_link_style_" + pictureStyle, "promo");
                    trackEvent("promo_link_id_" + pictureId, "promo");
                    trackEvent("promo_link_link_" + openLink, "promo");
                    env_.links.open(openLink);
                }
                closeIt();
                return true;
            });
    }

    pic->closeButton = closeImage(pic.get(), "k_promo/close.png", closeX, closeY);
    if (auto button = pic->closeButton) {
        button->name = "closeButton";
        button->setTouchListener(
            [closeIt, weakButton = std::weak_ptr<Image>(button)](const TouchEvent& e) {
                auto b = weakButton.lock();
                if (!b) return true;
                if (pressGrowPhase(e, *b, 1.05f)) {
                    trackEvent("promo_closed", "promo");
                    closeIt();
                }
                return true;
            });
    }

    if (lock > 0) {
        if (pic->closeButton) pic->closeButton->isVisible = false;
        pic->closePlate = newGroup(pic.get());
        pic->closePlate->name = "closePlate";
        if (auto plate =
                closeImage(pic->closePlate.get(), "k_promo/closeplate.png", closeX, closeY)) {
            plate->setTouchListener([](const TouchEvent&) { return true; });
        }
        pic->countdown = newText(pic->closePlate.get(), std::to_string(lock), closeX, closeY,
                                 env_.settings.appFont, std::floor(kCloseSize / 2));
        pic->countdown->name = "countdown";
        auto remaining = std::make_shared<long>(lock);
        performWithDelay(
            pic, 1000,
            [weak, remaining] {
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

    Tween in;
    in.time = kEntranceMs;
    if (style == "top" || style == "bottom") {
        // Slides in from beyond the edge it hangs from, close button included.
        in.easing = easing::outQuad;
        in.y = (style == "top" ? -(h + kCloseSize) : h + kCloseSize);
        transitionFrom(pic, in);
    } else {
        in.alpha = 0;
        transitionFrom(pic, in);
    }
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
