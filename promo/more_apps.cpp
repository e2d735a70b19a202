// The more-apps file's refresh and the button that opens the screen.
#include "promo/more_apps.h"

#include "content/lang.h"
#include "platform/analytics/analytics.h"
#include "platform/base/files.h"
#include "platform/stage/transition.h"
#include "platform/time/random.h"
#include "promo/android_text.h"
#include "storage/options.h"
#include "ui/shaded_text.h"
#include "ui/text_layout.h"
#include "ui/widgets.h"

#include <system_error>

namespace orv {

using promo::json;

namespace {

promo::RemoteFileRules moreAppsFileRules() {
    promo::RemoteFileRules s;
    s.iosName = "ma.txt";
    s.androidName = "ma_android.txt";
    s.bagKey = "laststart";
    s.gapSeconds = 60;
    s.group = "moreappsdebug";
    s.refused = "notrechecking";
    s.answered = "onlinefile";
    return s;
}

promo::CachedFeedRules moreAppsCache() {
    return {"m.cfg", "arrayerror_setupmenu", false};
}

constexpr float kIconSize = 54;

} // namespace

MoreApps::MoreApps(PromoEnv& env) : env_(env), feed_(env, moreAppsFileRules(), moreAppsCache()) {}

MoreApps::~MoreApps() {
    closeScreen();
}

void MoreApps::languageChanged() {
    // Only a button that has been through setUpButton is in captioned_, so one still waiting for
    // its file is left alone and gets its caption in the then current language.
    if (auto b = captioned_.lock(); b && !b->isRemoved()) setUpCaption(*b);
}

void MoreApps::refresh() {
    if (promo::switchedOff(env_.bag, "moreapps")) return;
    feed_.refresh([this] { setUpButton(); }, [this](const json& file) { deleteBanners(file); });
}

void MoreApps::refreshOnResume() {
    if (env_.settings.refreshOnResume) refresh();
}

std::shared_ptr<MoreAppsButton> MoreApps::createMoreAppsButton(const MoreAppsButtonParams& params) {
    auto c = std::make_shared<MoreAppsButton>();
    c->name = "maButtonContainer";
    c->params = params;
    c->button = newGroup(c.get());
    c->button->name = "moreBtn";
    c->button->x = params.xPos;
    // restY keeps the settled y, because button->y itself moves during a press and during the
    // slide-in.
    c->button->y = c->restY = params.yPos;
    c->button->alpha = 0;
    c->bg = newImage(c->button.get(), params.image, params.xWidth, params.yHeight);
    if (c->bg) {
        c->bg->name = "bg";
        c->bg->anchorX = params.refX;
        c->bg->anchorY = params.refY;
    }
    // The container owns this listener, so capturing c itself would make a cycle and the container
    // would never be freed.
    std::weak_ptr<MoreAppsButton> weak = c;
    // The listener also holds a raw `this`. The feed's life token has to be checked before `this`
    // is used, since the button may outlive this object.
    std::weak_ptr<int> alive = feed_.remote().life();
    c->setTouchListener([this, weak, alive](const TouchEvent& e) {
        auto b = weak.lock();
        if (!b || alive.expired()) return true;
        if (pressPhase(e, *b->button, b->restY, 2)) {
            openScreen();
            trackEvent("moreapps_opened", "moreapps");
        }
        return true;
    });
    // Must be set before the refresh or set-up below: setUpButton finds its button through
    // button_.
    button_ = c;
    if (!feed_.hasRefreshed())
        refresh();
    else
        setUpButton();
    return c;
}

// The scale works about the anchor point, which stays at (xPos, yPos). With the default 70 x 80
// button anchored bottom right, an iPad gets 35 x 40: left is xPos - 35, top is yPos - 40, and the
// right and bottom edges do not move.
Bounds MoreApps::restingBox(const MoreAppsButtonParams& p) const {
    const float scale = (env_.settings.ipad && !env_.settings.android) ? p.ipadScale : 1;
    const float w = p.xWidth * scale, h = p.yHeight * scale;
    const float left = p.xPos - p.refX * w, top = p.yPos - p.refY * h;
    return {left, top, left + w, top + h};
}

// The most specific key wins: this app in the current language, then this app, then the general
// one. Without any of them an entry of "order" is drawn at random, and "none" stands for an empty
// or unusable list.
std::string MoreApps::featuredId(const json& data) const {
    const std::string& kid = env_.settings.kelmoraID;
    for (const std::string& key :
         {"featured_" + kid + "_" + env_.lang.language, "featured_" + kid, std::string("featured")})
        if (auto v = promo::textField(data, key)) return *v;
    const json* order = promo::fieldOf(data, "order");
    if (!order || !order->is_array() || order->empty()) return "none";
    // The minus one turns a draw from 1 to size into an index from 0 to size - 1, so this relies
    // on randomInt counting from 1. The list is known to have an entry here.
    const json& pick =
        (*order)[static_cast<std::size_t>(randomInt(static_cast<long>(order->size())) - 1)];
    return pick.is_string() ? pick.get<std::string>() : "none";
}

void MoreApps::setUpButton() {
    auto c = button_.lock();
    if (!c || c->isRemoved()) {
        trackEvent("error_NoGroupToINserButtonTo", "moreappsdebug");
        return;
    }
    const std::optional<json>& data = feed_.data();
    if (!data || !promo::fieldOf(*data, "order")) {
        trackEvent("error_NoFileIsNotOkay", "moreappsdebug");
        return;
    }
    if (!feed_.activeForThisApp(*data)) return;

    const MoreAppsButtonParams& p = c->params;
    Group& button = *c->button;
    // The background's centre in the button's own frame (its origin is the anchor point).
    const float midX = (0.5f - p.refX) * p.xWidth, midY = (0.5f - p.refY) * p.yHeight;

    // Set-up can run again on the same button after a refresh, so the old icon goes first or the
    // two would lie on top of each other.
    if (c->icon) c->icon->removeSelf();
    c->icon.reset();
    const std::string id = featuredId(*data);
    const json* apps = promo::fieldOf(*data, "apps");
    const json* record = apps ? promo::fieldOf(*apps, id) : nullptr;
    auto iconHolder = newGroup(&button);
    iconHolder->name = "icon";
    // An app without a record passes an empty object: placeIcon can still use a packaged or stored
    // icon, but finds no address to download from.
    placeIcon(*iconHolder, record ? *record : json::object(), id, midX, midY + 6, kIconSize,
              "error_CouldNotGetFeaturedIcon");
    c->icon = iconHolder;
    setUpCaption(*c);

    const Bounds resting = restingBox(p);
    // Derived from restingBox so that the drawn size and the reported box agree: 35 / 70 gives 0.5
    // on an iPad.
    button.xScale = button.yScale = resting.width() / p.xWidth;
    captioned_ = c;

    // A tween left from an earlier set-up would go on changing the same alpha and y.
    cancelTransitions(button);
    auto target = c->button;
    Tween in;
    in.delay = p.aniDelay;
    in.time = p.aniSpeed;
    in.alpha = 1;
    target->alpha = 0;
    if (p.aniType != "alpha") {
        in.y = c->restY;
        in.easing = easing::outQuad;
        // Starts with the button's top edge at sh, just below the screen: y is the anchor, so the
        // part above it, 1 * 80 * 1 by default, is added.
        target->y = sh + p.refY * p.yHeight * target->yScale;
    }
    transitionTo(target, in);
}

void MoreApps::setUpCaption(MoreAppsButton& b) {
    if (b.caption) b.caption->removeSelf();
    b.caption.reset();
    const std::optional<json>& data = feed_.data();
    if (!data) return;
    const MoreAppsButtonParams& p = b.params;
    const std::string text = promo::moreAppsText(
        promo::langField(*data, "icontext_", env_.lang.language).value_or("More apps!"),
        env_.settings.android);
    const float midX = (0.5f - p.refX) * p.xWidth, midY = (0.5f - p.refY) * p.yHeight;
    // Must match the icon's place in setUpButton: its centre is at midY + 6 and half of 54 is 27,
    // so its top is at midY - 21.
    const float iconTop = midY + 6 - kIconSize / 2;
    auto g = newGroup(b.button.get());
    g->name = "caption";
    shadedText(g.get(), text, 0, 0, env_.settings.moreAppsFont, 14, {.dy = 1, .alpha = 0.8f})
        .txt->name = "label";
    scaleToBox(g.get(), p.xWidth * 0.8f, std::nullopt);
    const Bounds box = g->childBounds();
    g->x = midX;
    // childBounds is in the group's own unscaled units, hence the factor yScale. The caption's
    // bottom edge ends 3 units below the icon's top, overlapping it slightly.
    g->y = iconTop + 3 - box.yMax * g->yScale;
    b.caption = g;
}

void MoreApps::deleteBanners(const json& file) {
    if (!promo::isTrueText(file, "shouldupdatebanner")) return;
    const auto id = promo::textField(file, "bannerid");
    // The id becomes part of a path that is deleted, so one that does not pass as a plain file
    // name ends the work here.
    if (!id || !isSafeFileName(*id)) return;
    std::error_code ec;
    // The names must follow the pattern addBanner stores under, id_code.jpg. With the stored
    // picture gone, the next addBanner downloads it again. Going through ec keeps a language that
    // has no file from throwing.
    for (const std::string& code : languageList)
        std::filesystem::remove(env_.documents / (*id + "_" + code + ".jpg"), ec);
}

} // namespace orv
