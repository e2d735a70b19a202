#pragma once
// What the promotion features are handed at construction: the services they
// talk to, where their files live, the clock, the layer they draw on and the
// settings they read. Nothing here is global; start-up builds one and keeps
// it for the run.
#include "content/lang.h"
#include "platform/ads/adverts.h"
#include "platform/net/http.h"
#include "platform/net/url.h"
#include "platform/stage/display.h"
#include "storage/property_bag.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace orv {

class Rating;

// The device clock in whole seconds.
class WallClock {
public:
    virtual ~WallClock() = default;
    [[nodiscard]] virtual std::int64_t nowSeconds() const = 0;
};

// The engine's wall clock (virtual in headless runs).
class EngineWallClock final : public WallClock {
public:
    [[nodiscard]] std::int64_t nowSeconds() const override;
};

// Settings the features read, copied from options when start-up builds them.
struct PromoSettings {
    std::string contentBase; // "" : no content server, nothing is fetched
    std::string kelmoraID;   // this app in the maker's catalogue
    bool android = false;
    bool ipad = false;
    bool tall = false;
    bool refreshOnResume = true; // options.doesSuspend
    std::string makerLink;       // banners and plates without a link of their own
    std::string alertLink;       // alert promotions without a link
    std::string appFont, carouselFont, moreAppsFont, moreAppsHeadlineFont;
};

struct PromoEnv {
    HttpService& http;
    UrlOpener& links;
    Adverts& adverts;
    PropertyBag& bag;
    const Lang& lang; // the current language picks the promotions' texts and links
    const WallClock& clock;
    std::filesystem::path documents;
    Group& layer; // overlays (pictures, the more-apps screen) go here, above everything
    PromoSettings settings;
};

// The content base as the features use it: http:// or https:// only, ending
// in "/" so the file name can simply be appended. "" for anything else.
[[nodiscard]] std::string normalisedContentBase(const std::string& base);

} // namespace orv
