// The promotion features handling what the content server sends: the first
// byte picks the feature (pictures, alerts, carousel, more-apps screen), the
// rest is every file and picture the server answers with. Each feature
// fetches, reads what it got, downloads what it names and shows it.
#include "content/lang.h"
#include "fuzz_support.h"
#include "platform/base/trace.h"
#include "platform/engine/engine.h"
#include "platform/services/recording.h"
#include "platform/services/services.h"
#include "platform/stage/display.h"
#include "promo/alert_promotions.h"
#include "promo/carousel.h"
#include "promo/more_apps.h"
#include "promo/promo_pictures.h"
#include "social/rating.h"
#include "storage/options.h"
#include "storage/property_bag.h"

namespace {

class FuzzClock final : public orv::WallClock {
public:
    std::int64_t now = 1'800'000'000;
    [[nodiscard]] std::int64_t nowSeconds() const override { return now; }
};

struct World {
    orv::fuzz::Scratch scratch;
    FuzzClock clock;
    orv::Lang lang; // no catalogue: English, texts shown as their keys
    World() {
        std::filesystem::create_directories(scratch.path() / "docs");
        orv::setDirectories(
            {scratch.path() / "res", scratch.path() / "docs", scratch.path() / "tmp"});
        orv::useRecordingServices();
        orv::trace().setKeepLines(false); // a long run must not hold every line
    }
};

// Frames until the transfers it started, and those they started, are done.
void settle() {
    orv::HttpService& http = *orv::services().http;
    for (int i = 0; i < 120 && (i < 4 || http.pending() > 0); ++i)
        orv::advanceFrame(1000.0 / 60);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)orv::fuzz::engine();
    static World world;
    if (size < 1) return 0;
    orv::RecordingHttp& http = *orv::recorders().http;
    http.clearAnswers();
    http.requests.clear();
    http.downloads.clear();
    http.answer("https://promo.fuzz/", 200, orv::fuzz::text(data + 1, size - 1));
    world.clock.now += 100'000; // every gap between checks has passed

    const auto docs = world.scratch.path() / "docs";
    orv::PropertyBag bag;
    bag.load(docs / "s.cfg");
    auto layer = orv::newGroup(nullptr);
    orv::Services& s = orv::services();
    orv::PromoSettings settings;
    settings.contentBase = "https://promo.fuzz/";
    settings.kelmoraID = "q27";
    settings.android = (data[0] & 0x10) != 0;
    orv::PromoEnv env{*s.http,     *s.links, *s.adverts, bag,     world.lang,
                      world.clock, docs,     *layer,     settings};
    switch (data[0] % 4) {
    case 0: {
        orv::PromoPictures pictures(env);
        pictures.displayPromo();
        settle();
        break;
    }
    case 1: {
        const orv::Rules rules;
        orv::Rating rating(docs, s, rules, world.lang, *layer);
        orv::AlertPromotions alerts(env, rating);
        alerts.showPromoAlert();
        settle();
        break;
    }
    case 2: {
        orv::Carousel carousel(env);
        auto shown = carousel.createCarousel();
        settle();
        break;
    }
    default: {
        orv::MoreApps more(env);
        auto button = more.createMoreAppsButton();
        settle();
        more.openScreen();
        settle();
        more.closeScreen();
        break;
    }
    }
    settle();
    layer.reset();
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(docs, ec))
        std::filesystem::remove_all(e.path(), ec);
    return 0;
}
