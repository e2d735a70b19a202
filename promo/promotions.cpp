#include "promo/promotions.h"

#include "platform/log.h"
#include "storage/options.h"

namespace orv {

PromoSettings promoSettings(const Options& options, bool android, bool ipad, bool tall) {
    PromoSettings s;
    s.contentBase = normalisedContentBase(options.contentBase);
    if (s.contentBase.empty() && !options.contentBase.empty())
        logLine("promotions: the content base must be an http:// or https:// address; nothing is "
                "fetched");
    s.kelmoraID = options.kelmoraID;
    s.android = android;
    s.ipad = ipad;
    s.tall = tall;
    s.refreshOnResume = options.doesSuspend;
    s.makerLink = options.makerLink;
    s.alertLink = options.promoAlertLink;
    s.appFont = options.appFont;
    s.carouselFont = options.carouselFont;
    s.moreAppsFont = options.moreAppsFont;
    s.moreAppsHeadlineFont = options.moreAppsHeadlineFont;
    return s;
}

Promotions::Promotions(HttpService& http, UrlOpener& links, Adverts& adverts, PropertyBag& bag,
                       std::filesystem::path documents, Group& layer, PromoSettings settings,
                       Rating& rating)
    : env_{http, links, adverts, bag, clock_, std::move(documents), layer, std::move(settings)},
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
