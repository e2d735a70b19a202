/*
 * Builds the settings and the shared environment for the promotion features, and passes resume and
 * language changes on to the more-apps button and the carousel.
 */
#include "promo/promotions.h"

#include "platform/base/log.h"
#include "setup/rules.h"

namespace orv {

PromoSettings promoSettings(const Rules& rules) {
    PromoSettings s;
    s.contentBase = normalisedContentBase(rules.contentBase);
    // An empty base in the rules is a valid choice and stays silent; only one that was given and
    // rejected is logged.
    if (s.contentBase.empty() && !rules.contentBase.empty())
        logLine("promotions: the content base must be an http:// or https:// address; nothing is "
                "fetched");
    s.kelmoraID = rules.kelmoraID;
    s.android = rules.device.isAndroid;
    s.ipad = rules.device.isIpad;
    s.tall = rules.device.isTall;
    s.refreshOnResume = rules.doesSuspend;
    s.makerLink = rules.makerLink;
    s.alertLink = rules.promoAlertLink;
    s.appFont = rules.appFont;
    s.carouselFont = rules.carouselFont;
    s.moreAppsFont = rules.moreAppsFont;
    s.moreAppsHeadlineFont = rules.moreAppsHeadlineFont;
    return s;
}

// Members are built in the order the class declares them, not the order written here. clock_ and
// env_ must stay declared ahead of the features, which are constructed from env_.
Promotions::Promotions(HttpService& http, UrlOpener& links, Adverts& adverts, PropertyBag& bag,
                       const Lang& lang, std::filesystem::path documents, Group& layer,
                       PromoSettings settings, Rating& rating)
    : env_{http,
           links,
           adverts,
           bag,
           lang,
           clock_,
           std::move(documents),
           layer,
           std::move(settings)},
      moreApps(env_), carousel(env_), pictures(env_), alerts(env_, rating) {}

void Promotions::refreshMoreApps() {
    moreApps.refreshOnResume();
    carousel.refreshOnResume();
}

void Promotions::languageChanged() {
    moreApps.languageChanged();
    carousel.languageChanged();
}

} // namespace orv
