/*
 * Builds the bar along the top edge and decides which button shows at its left end. Info belongs
 * to the main menu, back to the quiz, and close replaces either one while a menu is open. They are
 * switched by alpha alone, so all of them remain children of the bar. Presses share one handler,
 * which runs the action stored in the button. The mode is remembered while a menu is open, so that
 * closing it brings the right button back.
 */
#include "game/top_bar.h"

#include "content/lang.h"
#include "game/category.h"
#include "game/info_menu.h"
#include "game/main_menu.h"
#include "game/menu_group.h"
#include "setup/layers.h"
#include "sound/sound.h"
#include "storage/options.h"
#include "ui/place.h"
#include "ui/widgets.h"

namespace orv {

namespace {

constexpr float kBarHeight = 60;
// 60 / 2 - 8 gives y 22, which is also the resting height a pressed icon is measured from.
constexpr float kIconY = kBarHeight / 2 - 8; // icons sit 8 above the bar's centre line

void show(const std::shared_ptr<IconButton>& b, bool on) {
    if (b) b->alpha = on ? 1.0f : 0.0f;
}

// Every bar button sinks by 2 while pressed and acts, with the button sound,
// on release; the icons also turn grey while held.
bool pressBarButton(const std::weak_ptr<IconButton>& weak, PropertyBag& settings,
                    const TouchEvent& e, bool tints) {
    auto b = weak.lock();
    if (!b) return true;
    const auto tint = [&](int v) {
        if (tints && b->img) b->img->setFillColor(Color::rgb255(v, v, v));
    };
    tint(e.phase == TouchPhase::Began ? 222 : 255);
    if (pressPhase(e, *b, b->yy, 2)) {
        playButtonSound(settings);
        // An action may lead to a new shell and the end of this bar. The copy and the locked
        // pointer keep function and button alive until the call returns.
        auto act = b->action;
        if (act) act();
    }
    return true;
}

} // namespace

// The bar is looked up through the layers on each call, so a rebuilt shell yields its new bar.
// Null stands for a missing layer, a bar of another type or one already removed.
std::shared_ptr<TopBar> topBar(const Layers& layers) {
    if (!layers.mg) return nullptr;
    auto bar = std::dynamic_pointer_cast<TopBar>(layers.mg->bar);
    if (!bar || bar->isRemoved()) return nullptr;
    return bar;
}

std::shared_ptr<IconButton> TopBar::barButton(const std::string& file, float width, const Place& at,
                                              bool tints, std::function<void()> action) {
    auto b = place(*this, std::make_shared<IconButton>(), at);
    b->img = newImage(b.get(), file, width, 36);
    // Overrides any height given in the place. Both values are set together: y moves during a
    // press, yy stays as the height to return to.
    b->y = b->yy = kIconY;
    b->action = std::move(action);
    // The button stores this listener, so a strong pointer in it would make the button keep itself
    // alive.
    std::weak_ptr<IconButton> weak = b;
    b->setTouchListener([weak, tints, settings = &features->propertyBag](const TouchEvent& e) {
        return pressBarButton(weak, *settings, e, tints);
    });
    return b;
}

void TopBar::setMode(SlideType mode) {
    // Recorded even while a menu is open, because hideCloseButton passes it back in to restore the
    // left end.
    currentMode = mode;
    if (menuOpen) return; // the close button keeps the left end until the menu closes
    show(ib, mode == SlideType::MainMenu);
    show(backIcon, mode == SlideType::Quiz);
}

void TopBar::showCloseButton() {
    menuOpen = true;
    show(ib, false);
    show(backIcon, false);
    if (cb) {
        cb->alpha = 1;
        // A press may have left the button lowered, so it starts the pop from its resting height.
        cb->y = cb->yy;
        popEffect(cb);
    }
}

void TopBar::hideCloseButton() {
    // Must be cleared before setMode, which otherwise returns early and leaves the left end
    // without a button.
    menuOpen = false;
    show(cb, false);
    setMode(currentMode);
}

void TopBar::closeMenus() {
    // The one close button serves both the buy menu and the info or settings overlay, so both are
    // told to close.
    if (features) features->hintMenu.closeBuyMenu();
    if (features) closeInfoMenu(features->layers);
}

void TopBar::goBack() {
    if (!features) return;
    const Layers* layers = &features->layers; // start-up's, for the whole run
    auto& mg = layers->mg;
    if (currentSlideType(*layers) != SlideType::Quiz || !mg) return;
    auto menu = createMainMenu(*features);
    mg->main = menu;
    mg->insert(menu);
    auto cat = mg->cat;
    // The category is let go only after it has slid out. If another one was opened meanwhile,
    // mg->cat no longer equals the captured one and is kept.
    animateSlides(cat, menu, "right", [layers, cat] {
        if (layers->mg && layers->mg->cat == cat) layers->mg->cat.reset();
    });
    // Changed right after the slide is started and not in its callback, so the main menu already
    // counts as current while the category moves out.
    mg->currentSlideType = SlideType::MainMenu;
}

void TopBar::createLogo() {
    if (logo) logo->removeSelf();
    const std::string& code = features ? features->lang.language : defaultLanguage;
    const Place at{.name = "logo", .x = 0, .y = 0, .anchor = kTopLeft};
    logo = placeImage(*this, "images/bar_logo_" + code + ".png", sw, kBarHeight, at);
    // A language without a logo picture of its own falls back to the English one; if that fails
    // too, the bar has no logo.
    if (!logo) logo = placeImage(*this, "images/bar_logo_en.png", sw, kBarHeight, at);
    if (!logo) return;
    // Under the buttons, so a new logo never covers them.
    if (barImg) {
        // On a finished bar the new logo arrives above the buttons. With the plate at index 0 and
        // the blocker at 1, it moves to 2 and the buttons follow after it.
        for (size_t i = 0; i < numChildren(); ++i)
            if (child(i) == blocker) {
                insert(i + 1, logo);
                break;
            }
    }
}

std::shared_ptr<TopBar> createTopBar(const ScreenFeatures& features) {
    auto bar = std::make_shared<TopBar>();
    bar->features = &features;
    bar->name = "bar";

    bar->barImg = placeImage(*bar, "images/bar_plate.png", sw, kBarHeight,
                             {.name = "barImg", .x = 0, .y = 0, .anchor = kTopLeft});
    // Touches on the bar never reach the screen below.
    bar->blocker = place(*bar, createTouchCancelPlate(),
                         {.name = "barBlocker", .x = 0, .y = 0, .anchor = kTopLeft});
    bar->blocker->setSize(sw, 50);

    // Needs barImg and blocker in place, since the logo's layer is found from them.
    bar->createLogo();
    // The bar owns its buttons, so their actions hold it weakly to avoid a cycle.
    std::weak_ptr<TopBar> weak = bar;

    // The icons turn grey while held; the close and info buttons at the
    // left end, one in place of the other, do not.
    bar->backIcon =
        bar->barButton("images/icon_back.png", 50, {.name = "backIcon", .x = 32}, true, [weak] {
            if (auto b = weak.lock()) b->goBack();
        });
    bar->shopIcon =
        bar->barButton("images/icon_shop.png", 50, {.name = "shopIcon", .x = sw - 32}, true,
                       [&features] { features.hintMenu.showBuyMenu(BuyMenuReason::TopBar); });
    bar->cb =
        bar->barButton("images/bar_icon_close.png", 36, {.name = "cb", .x = 30}, false, [weak] {
            if (auto b = weak.lock()) b->closeMenus();
        });
    bar->ib = bar->barButton("images/bar_icon_info.png", 36, {.name = "ib", .x = 30}, false,
                             [&features] { createInfoMenu(features); });

    // Close and info share the same spot. This call hides back and shows info, the next hides
    // close, so the bar starts with info and shop visible.
    bar->setMode(SlideType::MainMenu);
    show(bar->cb, false);
    return bar;
}

} // namespace orv
