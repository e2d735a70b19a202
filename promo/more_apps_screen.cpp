// The more-apps screen: the bar with headline and close button, the banner,
// the grid of app tiles in a scroll view, and the touch handling of links.
#include "content/lang.h"
#include "platform/analytics/analytics.h"
#include "platform/base/files.h"
#include "platform/engine/engine.h"
#include "platform/stage/transition.h"
#include "promo/android_text.h"
#include "promo/more_apps.h"
#include "promo/promo_files.h"
#include "storage/options.h"
#include "ui/place.h"
#include "ui/shaded_text.h"
#include "ui/text_layout.h"
#include "ui/widgets.h"

#include <cmath>
#include <functional>
#include <system_error>

namespace orv {

using promo::json;

namespace {

// A tile's size before scaling; addTiles halves it on an iPad.
constexpr float kPlateW = 300, kPlateH = 100;
constexpr float kRowGap = 10;
// How far a finger may stray on either axis before a press on a link turns into scrolling.
constexpr float kMoveToScroll = 16;

// `what` must not be empty, or find would match at the same place forever. The search goes on from
// the cut, so a match that only forms across it from earlier text stays: "aabb" without "ab"
// leaves "ab".
std::string withoutAll(std::string text, const std::string& what) {
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at))
        text.erase(at, what.size());
    return text;
}

// Returns null when the image cannot be made, so callers test the result before naming or fading
// it.
std::shared_ptr<Image> putImage(Group& parent, const std::string& file, float x, float y, float w,
                                float h) {
    auto img = newImage(&parent, file, w, h);
    if (img) {
        img->x = x;
        img->y = y;
    }
    return img;
}

// A press grows `button` to `grown`; a release on it does `act`, while
// `alive` lasts.
void onPressGrow(const std::shared_ptr<Image>& button, float grown, std::weak_ptr<int> alive,
                 std::function<void()> act) {
    button->setTouchListener([weakButton = std::weak_ptr<Image>(button), grown,
                              alive = std::move(alive), act = std::move(act)](const TouchEvent& e) {
        // The locked pointer also keeps the button alive while `act` runs, which matters because
        // closing the screen removes this very button.
        auto b = weakButton.lock();
        if (!b || alive.expired()) return true;
        if (pressGrowPhase(e, *b, grown)) act();
        return true;
    });
}

// The first present field of `keys`.
std::optional<std::string> firstText(const json& data, std::initializer_list<std::string> keys) {
    // The order of the keys is the order of preference, so callers list the most specific first.
    for (const std::string& k : keys)
        if (auto v = promo::textField(data, k)) return v;
    return std::nullopt;
}

} // namespace

HeadlinePlace placeHeadline(float width, float closeLeft) {
    // Centred on the screen when that leaves the close button clear; else
    // moved left of it, and only when even that is too narrow, made smaller.
    constexpr float kMargin = 4;
    const float right = closeLeft - kMargin;
    // With cx 160 and closeLeft 270, right is 266. A width of 200 ends at 260 and stays centred,
    // left 60. A width of 240 would end at 280, so it moves to left 26. A width of 300 exceeds the
    // room of 262 and is scaled to about 0.87 at left 4.
    if (cx + width / 2 <= right) return {cx - width / 2, 1};
    const float room = right - kMargin;
    const float scale = width > room ? room / width : 1;
    return {std::max(kMargin, right - width * scale), scale};
}

// Draws at once whatever is on the device. Otherwise it puts a placeholder there and starts a
// download, whose picture is added over the placeholder when it arrives.
void MoreApps::placeIcon(Group& parent, const json& record, const std::string& id, float x, float y,
                         float size, const std::string& failEvent) {
    const promo::IconSource src = promo::iconFor(env_, id);
    if (src.file) {
        if (auto img = putImage(parent, *src.file, x, y, size, size)) img->name = "iconImage";
        return;
    }
    if (auto img = putImage(parent, "k_moreapps/empty.png", x, y, size, size))
        img->name = "placeholder";
    const auto address = promo::textField(record, "image");
    // iconFor does not ask for a download when the id fails the file name check, so such an app
    // keeps the placeholder.
    if (!src.mustDownload || !address) return;
    // The download may end after the screen is closed or the button set up anew, so the parent is
    // held weakly and the callback takes its other values by copy, not from the record.
    std::weak_ptr<DisplayObject> weakParent = parent.weak();
    std::weak_ptr<int> alive = feed_.remote().life();
    const std::filesystem::path file = promo::iconFile(env_, id);
    promo::downloadPicture(env_, *address, file.filename().string(),
                           [alive, weakParent, file, x, y, size, failEvent](bool ok) {
                               if (alive.expired()) return;
                               // Reported even if the parent has gone meanwhile, but not once the
                               // feed itself is gone.
                               if (!ok) trackEvent(failEvent, "moreappsdebug");
                               auto p = std::dynamic_pointer_cast<Group>(weakParent.lock());
                               if (!p || p->isRemoved()) return;
                               // A failed download still adds an "iconImage", showing the empty
                               // picture.
                               const std::string shown =
                                   ok ? file.string() : "k_moreapps/empty.png";
                               if (auto img = putImage(*p, shown, x, y, size, size)) {
                                   img->name = "iconImage";
                                   animateAlpha(img, 200);
                               }
                           });
}

void MoreApps::openScreen() {
    trackEvent("openmenu", "moreapps");
    const std::optional<json>& data = feed_.data();
    // Without a file that has an "order" there is nothing to list, and a screen already open stays
    // as it is.
    if (!data || !promo::fieldOf(*data, "order")) return;
    closeScreen(); // one at a time

    auto s = std::make_shared<MoreAppsScreen>();
    s->name = "moreAppsScreen";
    // The blocker is a sibling of the screen in the layer, not its child. It goes in first so that
    // it lies beneath, and closeScreen has to remove it separately.
    s->blocker = place(env_.layer, createTouchCancelPlate(), {.name = "blocker"});
    env_.layer.insert(s);
    screen_ = s;

    // Swallows touches that miss the tiles, so they do not reach what lies under the screen.
    placeImage(*s, "k_moreapps/img/bg.jpg", sw, sh,
               {.name = "bg", .x = cx, .y = cy, .onTouch = [](const TouchEvent&) { return true; }});
    // Made before the bar, headline and close button, so that the list scrolls beneath them.
    s->scroll = newScrollView(s.get(), ScrollViewOptions{});
    s->scroll->name = "scroll";
    const float barH = env_.settings.ipad ? 29 : 58;
    s->bar = placeImage(*s, "k_moreapps/img/border.png", sw, barH,
                        {.name = "bar", .x = cx, .y = barH / 2});
    const float closeSize = barH * 0.8f;
    // The last argument is the close button's left edge and must agree with where the button is
    // placed below: centre sw - 4 - closeSize / 2, less half its size.
    s->headline = addHeadline(*s, headlineOf(*data), barH, sw - 4 - closeSize);
    // The shadow overlaps the bar by 10 units.
    placeImage(*s, "k_moreapps/img/shadow.png", sw, 20,
               {.name = "barShadow", .x = cx, .y = barH - 10 + 10, .alpha = 0.1f});
    s->closeButton =
        placeImage(*s, "k_moreapps/img/close.png", closeSize, closeSize,
                   {.name = "closeButton", .x = sw - 4 - closeSize / 2, .y = barH / 2});
    if (s->closeButton)
        onPressGrow(s->closeButton, 1.1f, feed_.remote().life(), [this] { closeScreen(); });

    // The list starts under the bar's shadow, or under the banner.
    float top = barH - 10 + 20;
    // The banner's picture is stored under its id, so addBanner may only be called once the id is
    // present and passes as a file name. The banner starts 6 units up under the bar; without one
    // addBanner hands `top` back unchanged.
    if (auto id = promo::textField(*data, "bannerid"); id && isSafeFileName(*id))
        top = addBanner(*s, *data, barH - 6, top);
    addTiles(*s, *data, top);

    Tween in;
    in.time = 300;
    in.easing = easing::outQuad;
    in.y = sh;
    // The screen already stands in its final place; the tween brings it there from one screen
    // height below.
    transitionFrom(s, in);
}

std::string MoreApps::headlineOf(const json& data) const {
    return promo::moreAppsText(withoutAll(promo::langField(data, "headline_", env_.lang.language)
                                              .value_or("More apps from Kelmora!"),
                                          "KELMORA!"),
                               env_.settings.android);
}

// The headline over a faint white copy one unit lower, the maker's logo
// after it, the pair centred on the bar and kept clear of the close button.
std::shared_ptr<Group> MoreApps::addHeadline(Group& screen, const std::string& headline, float barH,
                                             float closeLeft) const {
    auto g = placeGroup(screen, {.name = "headline"});
    auto [light, text] =
        shadedText(g.get(), headline, 0, 0, env_.settings.moreAppsFont, std::floor(barH * 0.3f),
                   {.dy = 1, .alpha = 0.4f, .color = {255, 255, 255}});
    text->name = "text";
    text->setFillColor(Color::rgb255(90, 50, 50));
    // The logo keeps its 92 to 32 shape: on a 58 unit bar it is 34.8 high and about 100 wide.
    const float logoH = barH * 0.6f, logoW = logoH * 92.0f / 32.0f;
    const float total = text->width() + 2 + logoW;
    // Text is placed by its centre, so half its width puts its left edge at the group's x = 0.
    // That makes the group's x the left edge of the pair, which is what placeHeadline returns.
    text->x = light->x = text->width() / 2;
    placeImage(*g, "k_moreapps/img/logo.png", logoW, logoH,
               {.name = "logo", .x = text->width() + 2 + logoW / 2, .y = 0});
    const HeadlinePlace at = placeHeadline(total, closeLeft);
    applyPlace(*g, {.x = at.left, .y = barH / 2, .scale = at.scale});
    return g;
}

// Puts the banner into the scrolling list at `top`. The platform's English entry decides whether
// there is a banner at all: without it noBanner comes back, even if the current language has an
// entry.
float MoreApps::addBanner(MoreAppsScreen& s, const json& data, float top, float noBanner) {
    const std::string& langCode = env_.lang.language;
    const bool android = env_.settings.android;
    const std::string platformKey = android ? "banner_android_" : "banner_";
    if (!promo::textField(data, platformKey + "en")) return noBanner;
    // An absent field compares unequal, so the banner counts as featured only when the file names
    // this app.
    const bool featured = promo::textField(data, "bannerfeatured") == env_.settings.kelmoraID;
    std::optional<std::string> address, link;
    if (!android) {
        // For the featured app the extra banner comes first and the ordinary one is the fallback.
        // The link is looked up separately, so picture and link can come from different sets.
        address = featured ? firstText(data, {"extrabanner_" + langCode, "extrabanner_en",
                                              "banner_" + langCode, "banner_en"})
                           : firstText(data, {"banner_" + langCode, "banner_en"});
        link = featured ? firstText(data, {"extrabannerlink_" + langCode, "extrabannerlink_en",
                                           "bannerlink_" + langCode, "bannerlink_en"})
                        : firstText(data, {"bannerlink_" + langCode, "bannerlink_en"});
    } else {
        address = featured ? firstText(data, {"extrabanner_" + langCode, "extrabanner_android_en",
                                              "banner_android_" + langCode, "banner_android_en"})
                           : firstText(data, {"banner_android_" + langCode, "banner_android_en"});
        link = featured
                   ? firstText(data,
                               {"extrabannerlink_android_" + langCode, "extrabannerlink_android_en",
                                "bannerlink_android_" + langCode, "bannerlink_android_en"})
                   : firstText(data, {"bannerlink_android_" + langCode, "bannerlink_android_en"});
    }
    const double height = promo::numberField(data, "bannerheight").value_or(200);
    // The file's height is limited to four screens before it is taken times 0.75; the default of
    // 200 gives 150 units.
    const float h = static_cast<float>(std::floor(std::clamp(height, 1.0, 4.0 * sh) * 0.75));
    // The stored name uses the current language only if the file has a banner entry for it. An id
    // "b7" in German gives b7_de.jpg when there is a "de" entry, and b7_en.jpg otherwise.
    const std::string code = promo::textField(data, platformKey + langCode) ? langCode : "en";
    // The dereference relies on openScreen having checked bannerid.
    const std::string fileName = *promo::textField(data, "bannerid") + "_" + code + ".jpg";
    const std::filesystem::path file = env_.documents / fileName;

    auto banner = std::make_shared<LinkArea>();
    banner->name = "banner";
    banner->link = link.value_or(env_.settings.makerLink);
    s.scroll->insertContent(banner);
    s.banner = banner;
    // The shadow's centre is 6 units below the picture's bottom edge and it is 32 high, so its
    // upper 10 units lie under the picture and 22 show below.
    if (auto shadow =
            putImage(*banner, "k_moreapps/img/shadow.png", cx, top + h - 10 + 16, sw, 32)) {
        shadow->name = "shadow";
        shadow->alpha = 0.2f;
    }
    std::weak_ptr<int> alive = feed_.remote().life();
    std::weak_ptr<LinkArea> weakBanner = banner;
    banner->setTouchListener([this, weakBanner, alive](const TouchEvent& e) {
        auto b = weakBanner.lock();
        return (!b || alive.expired()) ? true : openLink(e, *b);
    });
    // A stored file that does not decode counts as missing and is downloaded again.
    if (promo::pictureUsable(file)) {
        if (auto img = putImage(*banner, file.string(), cx, top + h / 2, sw, h))
            img->name = "picture";
        return top + h;
    }
    if (auto img = putImage(*banner, "k_moreapps/img/emptybanner.jpg", cx, top + h / 2, sw, h))
        img->name = "placeholder";
    // The height returned is the same with the picture, the placeholder or a pending download, so
    // the tiles below never have to move.
    if (!address) return top + h;
    promo::downloadPicture(env_, *address, fileName, [alive, weakBanner, file, top, h](bool ok) {
        if (alive.expired()) return;
        if (!ok) trackEvent("error_couldNotGetBanner", "moreappsdebug");
        // The screen may have been closed during the download; the file is then stored for next
        // time but nothing is drawn.
        auto b = weakBanner.lock();
        if (!b || b->isRemoved()) return;
        if (auto img = putImage(*b, ok ? file.string() : "k_moreapps/img/emptybanner.jpg", cx,
                                top + h / 2, sw, h)) {
            img->name = "picture";
            animateAlpha(img, 200);
        }
    });
    return top + h;
}

// Lays the apps out in the file's order, one column wide or two on an iPad, and returns the last
// tile's bottom edge, or `top` when no app could be shown.
float MoreApps::addTiles(MoreAppsScreen& s, const json& data, float top) {
    const bool ipad = env_.settings.ipad, android = env_.settings.android;
    const int columns = ipad ? 2 : 1;
    const float margin = ipad ? 8 : 10;
    const float scale = ipad ? 0.5f : 1.0f;
    const json* order = promo::fieldOf(data, "order_" + env_.lang.language);
    // A list for the current language replaces the general one completely; the two are not merged.
    if (!order || !order->is_array()) order = promo::fieldOf(data, "order");
    const json* apps = promo::fieldOf(data, "apps");
    int placed = 0;
    std::shared_ptr<Group> last;
    float bottom = top;
    for (const std::string& id : promo::safeIds(order)) {
        const json* record = apps ? promo::fieldOf(*apps, id) : nullptr;
        // Skipped apps do not raise `placed`, so they leave no gap in the grid.
        if (!record || !record->is_object()) continue;
        const std::string key = android ? "android_link_" : "link_";
        // An app without an English link for this platform is not shown. The dereference on the
        // next line relies on this check, with langField falling back to English.
        if (!promo::textField(*record, key + "en")) continue;
        const std::string link = *promo::langField(*record, key, env_.lang.language);
        auto tile = makeTile(s, *record, id, link);
        tile->xScale = tile->yScale = scale;
        // On an iPad the third app (placed = 2) gets column 0, row 1. The second column starts at
        // 8 + 308 * 0.5 = 162, and rows are 50 + 10 = 60 apart; with one full-size column they are
        // 110 apart.
        const int column = placed % columns, row = placed / columns;
        tile->x = margin + static_cast<float>(column) * (kPlateW + margin) * scale;
        tile->y = top + static_cast<float>(row) * (kPlateH * scale + kRowGap);
        bottom = tile->y + kPlateH * scale;
        last = tile;
        ++placed;
    }
    // Room under the last tile, so it can be scrolled fully into view.
    if (last && kPlateH * scale > 50) {
        auto strip = newRect(&s.scroll->content(), cx, bottom + kPlateH * scale / 4, sw,
                             kPlateH * scale / 2);
        strip->name = "endStrip";
        strip->alpha = 0;
    }
    return bottom;
}

std::shared_ptr<Group> MoreApps::makeTile(MoreAppsScreen& s, const json& record,
                                          const std::string& id, const std::string& link) {
    auto tile = newGroup(&s.scroll->content());
    tile->name = "tile";
    s.tiles.push_back(tile);
    // Tile frame: top-left corner at (0, 0), the plate's centre at (150, 50).
    const float pcx = kPlateW / 2, pcy = kPlateH / 2;
    if (auto shadow = putImage(*tile, "k_moreapps/img/shadow.png", pcx, kPlateH - 6, 260, 20)) {
        shadow->name = "shadow";
        shadow->alpha = 0.2f;
    }
    if (auto plate = putImage(*tile, "k_moreapps/img/plate.png", pcx, pcy, kPlateW, kPlateH))
        plate->name = "plate";
    // The icon's centre is at (50, 46); at 70 units wide it covers x from 15 to 85.
    const float iconX = pcx - 100, iconY = pcy - 4;
    placeIcon(*tile, record, id, iconX, iconY, 70, "error_couldNotGetIcon");

    const std::string name = promo::moreAppsText(
        promo::langField(record, "name_", env_.lang.language).value_or("Download this app!"),
        env_.settings.android);
    auto label = newGroup(tile.get());
    label->name = "appName";
    WrapStyle style;
    style.font = env_.settings.moreAppsHeadlineFont;
    style.size = 36;
    style.pitch = 36;
    style.maxWidth = 160;
    style.color = {255, 255, 255};
    // The light copy goes in first and one unit lower, so it shows as an edge beneath the dark
    // text. Both use the same style apart from the colour, so that their lines break alike.
    if (auto light = autoWrappedText(name, style)) {
        light->alpha = 0.8f;
        light->y = 1;
        label->insert(light);
    }
    style.color = {66, 40, 0};
    if (auto dark = autoWrappedText(name, style)) {
        dark->name = "text";
        label->insert(dark);
    }
    // Anchoring the children as a block lets x and y below set the middle of the text, however
    // many lines the name wraps to.
    label->anchorChildren = true;
    label->anchorX = label->anchorY = 0.5f;
    scaleToBox(label.get(), kPlateW * 0.5f, kPlateH * 0.7f);
    // 35 is half the icon's width, so the label's centre is at x = 185. Fitted to at most 150
    // wide, it stays between 110 and 260, clear of the icon.
    label->x = iconX + 35 + 100;
    label->y = iconY + 4;

    auto area = std::make_shared<LinkArea>();
    area->name = "touchArea";
    // The touch area lies inside the tile, but a press has to move the whole tile with it.
    area->useParent = tile;
    area->link = link;
    tile->insert(area);
    // Placed by its top-left corner: it covers x from 10 to 271 and y from -10 to 60 in the tile's
    // frame.
    auto hit = newRect(area.get(), pcx - 140, pcy - 60, kPlateW * 0.87f, kPlateH * 0.7f);
    hit->anchorX = hit->anchorY = 0;
    hit->alpha = 0;
    // The rectangle is fully transparent and is there only to be touched.
    hit->isHitTestable = true;
    area->isHitTestable = true;
    std::weak_ptr<LinkArea> weakArea = area;
    std::weak_ptr<int> alive = feed_.remote().life();
    area->setTouchListener([this, weakArea, alive](const TouchEvent& e) {
        auto a = weakArea.lock();
        return (!a || alive.expired()) ? true : openLink(e, *a);
    });
    return tile;
}

// A press lowers the part by the area's offset and a release opens the link. A longer move lifts
// the part again and hands the touch to the list.
bool MoreApps::openLink(const TouchEvent& event, LinkArea& area) {
    std::shared_ptr<DisplayObject> part = area.useParent.lock();
    // The banner sets no useParent, so it moves itself.
    if (!part) part = area.shared_from_this();
    // Taken once, at the first event, while the part is still at rest. Reading it at each press
    // could take a lowered position for the resting one and let the part creep downwards.
    if (!area.restY) area.restY = part->y;
    const float rest = *area.restY;
    switch (event.phase) {
    case TouchPhase::Moved: {
        // Either axis is enough. A move of exactly 16 units still counts as a press.
        if (std::fabs(event.x - event.xStart) > kMoveToScroll ||
            std::fabs(event.y - event.yStart) > kMoveToScroll) {
            part->y = rest;
            if (auto s = screen(); s && s->scroll) {
                // The list scrolls from where the finger went down, so the
                // move that handed it over counts too.
                TouchEvent from = event;
                from.x = event.xStart;
                from.y = event.yStart;
                from.target = &area;
                s->scroll->takeFocus(from);
                // The list took focus at the starting point, so passing on the current event makes
                // it catch up with the finger at once.
                if (const TouchListener& scroll = s->scroll->touchListener()) scroll(event);
            }
        }
        break;
    }
    case TouchPhase::Ended: {
        part->y = rest;
        // Copied before closeScreen takes the tile or banner off the stage, so that opening the
        // link does not depend on the area any more.
        const std::optional<std::string> link = area.link;
        // The screen closes on release even when the area has no link.
        closeScreen();
        if (link) {
            trackEvent("link_open_" + *link, "moreapps");
            env_.links.open(*link);
        }
        break;
    }
    case TouchPhase::Began:
        part->y = rest + area.offset;
        break;
    // Any other phase, such as a cancelled touch, puts the part back without opening anything.
    default:
        part->y = rest;
        break;
    }
    return true;
}

// Takes the screen down at once, without a tween. It may be called when none is open, as
// openScreen and the destructor do.
void MoreApps::closeScreen() {
    auto s = screen_.lock();
    // Cleared before the removal, so that screen() already reports none while the parts are taken
    // down.
    screen_.reset();
    if (!s) return;
    if (s->scroll) s->scroll->removeSelf();
    // The blocker sits in the layer beside the screen; left behind, it would go on catching the
    // touches meant for the menu.
    if (s->blocker) s->blocker->removeSelf();
    s->removeSelf();
}

} // namespace orv
