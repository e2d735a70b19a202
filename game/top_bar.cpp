#include "game/top_bar.h"

#include "content/lang.h"
#include "game/category.h"
#include "game/info_menu.h"
#include "game/main_menu.h"
#include "game/menu_group.h"
#include "game/question_screen.h"
#include "setup/layers.h"
#include "sound/sound.h"
#include "storage/options.h"
#include "ui/widgets.h"

namespace orv {

namespace {

constexpr float kBarHeight = 60;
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
        auto act = b->action;
        if (act) act();
    }
    return true;
}

} // namespace

std::shared_ptr<TopBar> topBar(const Layers& layers) {
    if (!layers.mg) return nullptr;
    auto bar = std::dynamic_pointer_cast<TopBar>(layers.mg->bar);
    if (!bar || bar->isRemoved()) return nullptr;
    return bar;
}

std::shared_ptr<IconButton> TopBar::createIcon(const std::string& iconName,
                                               std::function<void()> action) {
    auto icon = std::make_shared<IconButton>();
    insert(icon);
    const std::string file =
        iconName.empty() ? "images/icon_plate.png" : "images/icon_" + iconName + ".png";
    icon->img = newImage(icon.get(), file, 50, 36);
    icon->y = icon->yy = kIconY;
    icon->action = std::move(action);
    std::weak_ptr<IconButton> weak = icon;
    icon->setTouchListener([weak, settings = &features->propertyBag](const TouchEvent& e) {
        return pressBarButton(weak, *settings, e, true);
    });
    return icon;
}

void TopBar::setMode(SlideType mode) {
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
        cb->y = cb->yy;
        popEffect(cb);
    }
}

void TopBar::hideCloseButton() {
    menuOpen = false;
    show(cb, false);
    setMode(currentMode);
}

void TopBar::closeMenus() {
    if (features) features->hintMenu.closeBuyMenu();
    if (features) closeInfoMenu(features->layers);
}

void TopBar::goBack() {
    if (!features) return;
    Layers* layers = &features->layers; // start-up's, for the whole run
    auto& mg = layers->mg;
    if (currentSlideType(*layers) != SlideType::Quiz || !mg) return;
    auto menu = createMainMenu(*features);
    mg->main = menu;
    mg->insert(menu);
    auto cat = mg->cat;
    animateSlides(cat, menu, "right", [layers, cat] {
        if (layers->mg && layers->mg->cat == cat) layers->mg->cat.reset();
    });
    mg->currentSlideType = SlideType::MainMenu;
}

void TopBar::createLogo() {
    if (logo) logo->removeSelf();
    const std::string& code = features ? features->lang.language : defaultLanguage;
    logo = newImage(this, "images/bar_logo_" + code + ".png", sw, kBarHeight);
    if (!logo) logo = newImage(this, "images/bar_logo_en.png", sw, kBarHeight);
    if (!logo) return;
    logo->name = "logo";
    logo->anchorX = logo->anchorY = 0;
    logo->x = logo->y = 0;
    // Under the buttons, so a new logo never covers them.
    if (barImg) {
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

    bar->barImg = newImage(bar.get(), "images/bar_plate.png", sw, kBarHeight);
    if (bar->barImg) {
        bar->barImg->name = "barImg";
        bar->barImg->anchorX = bar->barImg->anchorY = 0;
        bar->barImg->x = bar->barImg->y = 0;
    }
    bar->blocker = createTouchCancelPlate();
    bar->blocker->name = "barBlocker";
    bar->blocker->setSize(sw, 50);
    bar->blocker->anchorX = bar->blocker->anchorY = 0;
    bar->blocker->x = bar->blocker->y = 0;
    bar->insert(bar->blocker);

    bar->createLogo();
    std::weak_ptr<TopBar> weak = bar;

    bar->backIcon = bar->createIcon("back", [weak] {
        if (auto b = weak.lock()) b->goBack();
    });
    bar->backIcon->name = "backIcon";
    bar->backIcon->x = 32;

    bar->shopIcon = bar->createIcon(
        "shop", [&features] { features.hintMenu.showBuyMenu(BuyMenuReason::TopBar); });
    bar->shopIcon->name = "shopIcon";
    bar->shopIcon->x = sw - 32;

    const auto smallButton = [&](const std::string& file, const std::string& name,
                                 std::function<void()> action) {
        auto b = std::make_shared<IconButton>();
        b->name = name;
        bar->insert(b);
        b->img = newImage(b.get(), file, 36, 36);
        b->x = 30;
        b->y = b->yy = kIconY;
        b->action = std::move(action);
        std::weak_ptr<IconButton> wb = b;
        b->setTouchListener([wb, settings = &features.propertyBag](const TouchEvent& e) {
            return pressBarButton(wb, *settings, e, false);
        });
        return b;
    };
    bar->cb = smallButton("images/bar_icon_close.png", "cb", [weak] {
        if (auto b = weak.lock()) b->closeMenus();
    });
    bar->ib =
        smallButton("images/bar_icon_info.png", "ib", [&features] { createInfoMenu(features); });

    bar->setMode(SlideType::MainMenu);
    show(bar->cb, false);
    return bar;
}

} // namespace orv
