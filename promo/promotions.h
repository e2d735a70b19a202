#pragma once
// The four promotion features of one run, owned by start-up: promotion
// pictures and alert promotions (checked at launch and on every return), the
// more-apps button with its screen, and the carousel (placed by the main
// menu). Without a content server none of them fetches or shows anything.
#include "promo/alert_promotions.h"
#include "promo/carousel.h"
#include "promo/more_apps.h"
#include "promo/promo_env.h"
#include "promo/promo_pictures.h"

namespace orv {

struct Rules;

// What the main menu is handed to place the more-apps button and the carousel.
struct PromoFeatures {
    MoreApps& moreApps;
    Carousel& carousel;
};

// The settings the features read, taken from options and the device profile.
[[nodiscard]] PromoSettings promoSettings(const Rules& options);

class Promotions {
public:
    // Every reference must outlive this object.
    Promotions(HttpService& http, UrlOpener& links, Adverts& adverts, PropertyBag& bag,
               const Lang& lang, std::filesystem::path documents, Group& layer,
               PromoSettings settings, Rating& rating);
    Promotions(const Promotions&) = delete;
    Promotions& operator=(const Promotions&) = delete;

    void displayPromo() { pictures.displayPromo(); }
    void showPromoAlert() { alerts.showPromoAlert(); }
    // A return from the background: the more-apps and carousel files are
    // refreshed (the promotion checks are start-up's own calls).
    void refreshMoreApps();
    // The more-apps caption, then the carousel, in the current language.
    void languageChanged();
    [[nodiscard]] PromoFeatures menuFeatures() { return {moreApps, carousel}; }

private:
    EngineWallClock clock_;
    PromoEnv env_;

public:
    MoreApps moreApps;
    Carousel carousel;
    PromoPictures pictures;
    AlertPromotions alerts;
};

} // namespace orv
