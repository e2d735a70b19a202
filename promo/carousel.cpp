/*
 * Turns the carousel file into a stack of plates in one container and shows them in turn. A
 * refresh of the feed, a change of language or a new container leads to a build, which replaces
 * the old carousel, makes a plate for each listed app that has a record, and starts the first
 * change. Each change fades one plate in over the last and, with two or more plates, sets a timer
 * for the next. The container is held weakly, so its owner decides how long it lives; callbacks
 * check that their objects still exist before using them.
 */
#include "promo/carousel.h"

#include "content/lang.h"
#include "platform/analytics/analytics.h"
#include "platform/stage/transition.h"
#include "platform/time/timer.h"
#include "promo/promo_files.h"
#include "storage/options.h"
#include "ui/place.h"
#include "ui/shaded_text.h"
#include "ui/text_layout.h"
#include "ui/widgets.h"

#include <cmath>

namespace orv {

using promo::json;

namespace {

constexpr float kPlateW = 310, kPlateH = 80;
constexpr float kTallSqueeze = 0.85f; // of the carousel's height on a tall phone screen

promo::RemoteFileRules carouselFileRules() {
    promo::RemoteFileRules s;
    s.iosName = "mc.txt";
    s.androidName = "mc_android.txt";
    s.bagKey = "laststartmorecarousel";
    s.gapSeconds = 10;
    s.group = "morecarouseldebug";
    s.refused = "notrechecking";
    s.answered = "onlinefile";
    return s;
}

promo::CachedFeedRules carouselCache() {
    return {"mc.cfg", "arrayerror_setUpCarousel", true};
}

// Three numbers 0..255, else the plate's own green.
Color plateColor(const json& record) {
    const json* c = promo::fieldOf(record, "platecolor");
    if (c && c->is_array() && c->size() == 3) {
        int v[3];
        bool ok = true;
        for (int i = 0; i < 3; ++i) {
            const json& n = (*c)[static_cast<std::size_t>(i)];
            // Once one number fails, ok stays false and the whole colour is given up: [25, 300,
            // 10] yields the default green. The range is checked before the cast because
            // converting a double too large for int is undefined.
            ok = ok && n.is_number() && n.get<double>() >= 0 && n.get<double>() <= 255;
            v[i] = ok ? static_cast<int>(n.get<double>()) : 0;
        }
        if (ok) return Color::rgb255(v[0], v[1], v[2]);
    }
    return Color::rgb255(25, 215, 115);
}

// A text over its black copy, the pair centred on (x, y) of `parent`.
std::shared_ptr<Group> shadowedText(Group& parent, const std::string& text, const std::string& font,
                                    float size, float dx, float dy, float shadowAlpha) {
    auto g = newGroup(&parent);
    shadedText(g.get(), text, 0, 0, font, size, {.dx = dx, .dy = dy, .alpha = shadowAlpha})
        .txt->name = "text";
    g->anchorChildren = true;
    g->anchorX = g->anchorY = 0.5f;
    return g;
}

} // namespace

Carousel::Carousel(PromoEnv& env) : env_(env), feed_(env, carouselFileRules(), carouselCache()) {}

Carousel::~Carousel() = default;

void Carousel::languageChanged() {
    if (built_) build();
}

void Carousel::refresh() {
    if (promo::switchedOff(env_.bag, "morecarousel")) return;
    feed_.refresh([this] { build(); });
}

void Carousel::refreshOnResume() {
    if (env_.settings.refreshOnResume) refresh();
}

std::shared_ptr<CarouselContainer> Carousel::createCarousel(const CarouselParams& params) {
    auto c = std::make_shared<CarouselContainer>();
    c->name = "carouselContainer";
    c->params = params;
    c->x = params.xPos;
    c->y = params.yPos;
    // Set before the refresh or build below, since build finds its target here. Only the latest
    // container is remembered; an earlier one gets no further rebuilds.
    container_ = c;
    // Until the feed has refreshed, the container is returned without waiting for a download and
    // is filled by the refresh callback. Later calls build straight from the data in hand, if it
    // is active for this app.
    if (!feed_.hasRefreshed())
        refresh();
    else if (feed_.data() && feed_.activeForThisApp(*feed_.data()))
        build();
    return c;
}

// Works from the plate size, so it holds even while the container is empty. The squeeze must match
// the one build applies: at scale 1 and y 400, the box spans 360 to 440, or 366 to 434 on a tall
// screen.
Bounds Carousel::plateBox(const CarouselContainer& c) const {
    const float hw = kPlateW / 2 * c.xScale;
    const float hh = kPlateH / 2 * c.yScale * (env_.settings.tall ? kTallSqueeze : 1);
    return {c.x - hw, c.y - hh, c.x + hw, c.y + hh};
}

// Tries the most specific list first: app and language, app alone, language alone, then the plain
// "order". A key that is present but not an array is passed over in the loop; the last result may
// be null.
const json* Carousel::appList(const json& data) const {
    const std::string& kid = env_.settings.kelmoraID;
    for (const std::string& key :
         {"order_" + kid + "_" + env_.lang.language, "order_" + kid, "order_" + env_.lang.language})
        if (const json* list = promo::fieldOf(data, key); list && list->is_array()) return list;
    return promo::fieldOf(data, "order");
}

void Carousel::build() {
    auto container = container_.lock();
    if (!container || container->isRemoved()) return;
    // The old carousel and its pending change go before the data is checked, so a feed without
    // data leaves the container empty.
    if (container->carousel) container->carousel->removeSelf();
    container->carousel.reset();
    cancelTimer(timer_);
    const std::optional<json>& data = feed_.data();
    if (!data) return;

    auto carousel = std::make_shared<MoreCarousel>();
    carousel->name = "moreCarousel";
    carousel->params = container->params;
    const json* apps = promo::fieldOf(*data, "apps");
    for (const std::string& id : promo::safeIds(appList(*data))) {
        const json* record = apps ? promo::fieldOf(*apps, id) : nullptr;
        // An ID in the order without an object under "apps" is skipped, so there may be fewer
        // plates than IDs, or none.
        if (!record || !record->is_object()) continue;
        carousel->plates.push_back(makePlate(*carousel, *record, id));
    }
    if (env_.settings.tall) carousel->yScale = kTallSqueeze;

    built_ = true;
    container->insert(carousel);
    container->carousel = carousel;
    // Plates are made with alpha 0, so nothing is visible until this first change fades one in. It
    // comes after the insertion because change does nothing for a removed carousel.
    change(*carousel);
}

namespace {

constexpr float kIconX = -111, kIconY = -12; // the icon's centre, 2 units above its frame's

// The app's icon on its frame: packaged or stored, at once; else downloaded,
// with nothing in its place meanwhile and the placeholder when that fails.
void addIcon(PromoEnv& env, std::weak_ptr<int> alive, const std::shared_ptr<CarouselPlate>& plate,
             const json& record, const std::string& id) {
    const promo::IconSource src = promo::iconFor(env, id);
    if (src.file) {
        placeImage(*plate, *src.file, 72, 72, {.name = "icon", .x = kIconX, .y = kIconY});
        return;
    }
    const auto address = promo::textField(record, "image");
    // Without an address the frame simply stays empty; the placeholder is only for a download that
    // failed.
    if (!src.mustDownload || !address) return;
    const std::filesystem::path file = promo::iconFile(env, id);
    promo::downloadPicture(
        env, *address, file.filename().string(),
        [alive = std::move(alive), weakPlate = std::weak_ptr<CarouselPlate>(plate), file](bool ok) {
            if (alive.expired()) return;
            if (!ok) trackEvent("error_couldNotGetIcon", "morecarouseldebug");
            auto p = weakPlate.lock();
            if (!p || p->isRemoved()) return;
            if (auto icon = placeImage(*p, ok ? file.string() : "k_moreapps/empty.png", 70, 70,
                                       {.name = "icon", .x = kIconX, .y = kIconY}))
                animateAlpha(icon, 200);
        });
}

// The "new" badge in the plate's right corner, its text turned along it.
void addBadge(CarouselPlate& plate, const std::string& badgeText, const std::string& font) {
    auto badge = placeGroup(plate, {.name = "badge", .x = 130, .y = -15});
    newImage(badge.get(), "k_morecarousel/c_new.png", 46, 46);
    auto text = shadowedText(*badge, badgeText, font, 16, 2, 2, 50.0f / 255);
    scaleToBox(text.get(), 40, std::nullopt);
    applyPlace(*text, {.name = "newText", .x = 8, .y = -4});
    text->rotation = 45;
}

// The store link of the platform (the iOS one when an Android record has
// none), else the maker's address.
std::string plateLink(const PromoEnv& env, const json& record) {
    const std::string& langCode = env.lang.language;
    std::optional<std::string> link;
    // The English Android link decides for the whole record: with only android_link_de present,
    // the link_ fields are used instead.
    if (env.settings.android && promo::textField(record, "android_link_en"))
        link = promo::langField(record, "android_link_", langCode);
    else
        link = promo::langField(record, "link_", langCode);
    return link.value_or(env.settings.makerLink);
}

} // namespace

std::shared_ptr<CarouselPlate> Carousel::makePlate(MoreCarousel& carousel, const json& record,
                                                   const std::string& id) {
    const std::string& font = env_.settings.carouselFont;
    const std::weak_ptr<int> alive = feed_.remote().life();
    // The listener belongs to the plate, which may outlast the Carousel, hence the life check
    // before env_ is used. The link is read at the time of the tap, so it can be filled in at the
    // end of this method.
    auto plate = place(carousel, std::make_shared<CarouselPlate>(), {.name = "plate", .alpha = 0},
                       [this, alive](CarouselPlate& p, const TouchEvent& e) {
                           if (alive.expired()) return true;
                           if (pressPhase(e, p, p.restY, 4)) env_.links.open(p.link);
                           return true;
                       });
    if (auto bg = placeImage(*plate, "k_morecarousel/c_btn.png", kPlateW, kPlateH, {.name = "bg"}))
        bg->setFillColor(plateColor(record));
    placeImage(*plate, "k_morecarousel/c_icon.png", 80, 80,
               {.name = "iconFrame", .x = -111, .y = -10});
    const std::string name =
        promo::langField(record, "name_", env_.lang.language).value_or("Quiz App");
    auto label = shadowedText(*plate, name, font, 32, 2, 4, 60.0f / 255);
    // At 220 units wide and centred on x 40, the name runs from -70 to 150: just clear of the icon
    // frame, which ends at -71, and inside the plate's edge at 155.
    scaleToBox(label.get(), 220, std::nullopt);
    applyPlace(*label, {.name = "appName", .x = 40, .y = -4});
    addIcon(env_, alive, plate, record, id);
    if (auto badgeText = promo::langField(record, "newtext_", env_.lang.language))
        addBadge(*plate, *badgeText, font);
    plate->link = plateLink(env_, record);
    return plate;
}

void Carousel::change(MoreCarousel& carousel) {
    auto& plates = carousel.plates;
    if (plates.empty() || carousel.isRemoved()) return;
    const double speed = carousel.params.aniSpeed;
    std::shared_ptr<CarouselPlate> in, out;
    // With three plates, shown goes 0, 1, 2, 3, 1. Being 1-based, shown - 1 indexes the plate now
    // on top and shown the one after it; at the last plate the turn wraps to the front.
    if (carousel.shown == 0) {
        carousel.shown = 1;
        in = plates[0];
    } else if (plates.size() == 1) {
        return; // one app: it simply stays
    } else if (carousel.shown == plates.size()) {
        out = plates.back();
        in = plates.front();
        carousel.shown = 1;
    } else {
        out = plates[carousel.shown - 1];
        in = plates[carousel.shown];
        ++carousel.shown;
    }
    in->toFront();
    // A plate may still be fading out when its turn comes again, for example with two plates and a
    // carouselTime below twice aniSpeed. Its old tween would otherwise fight the new one over
    // alpha.
    cancelTransitions(*in);
    Tween fadeIn;
    fadeIn.time = speed;
    fadeIn.alpha = 1;
    transitionTo(in, fadeIn);
    if (out) {
        cancelTransitions(*out);
        Tween fadeOut;
        fadeOut.time = speed;
        // The old plate stays opaque until the new one has covered it, then fades: at speed 300,
        // one fades in from 0 to 300 and the other out from 300 to 600. The background does not
        // show through between them.
        fadeOut.delay = speed;
        fadeOut.alpha = 0;
        transitionTo(out, fadeOut);
    }
    if (plates.size() < 2) return;
    auto self = std::static_pointer_cast<MoreCarousel>(carousel.shared_from_this());
    std::weak_ptr<MoreCarousel> weak = self;
    std::weak_ptr<int> alive = feed_.remote().life();
    // Each change sets the timer for the next one, and build cancels it through timer_. The
    // callback holds the carousel weakly so that it does not keep a replaced one alive.
    timer_ = performWithDelay(self, carousel.params.carouselTime, [this, weak, alive] {
        auto c = weak.lock();
        if (c && !alive.expired()) change(*c);
    });
}

} // namespace orv
