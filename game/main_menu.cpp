/*
 * Builds the column of large buttons and sends a press on each to its screen or service. Making
 * the menu first stops the running timers and switches the top bar, then creates the buttons,
 * whose touch handlers reach the menu through a weak pointer and call press. Play slides the menu
 * out and sets buttonsPressed, which makes the handlers turn down further touches. When promos are
 * available, a corner button and a carousel are added, and the carousel is shifted if the two
 * would overlap.
 */
#include "game/main_menu.h"

#include "content/lang.h"
#include "game/category.h"
#include "game/settings_menu.h"
#include "game/top_bar.h"
#include "platform/time/timer.h"
#include "setup/layers.h"
#include "social/rating.h"
#include "sound/sound.h"
#include "storage/db.h"
#include "storage/options.h"
#include "ui/place.h"
#include "ui/shaded_text.h"
#include "ui/text_layout.h"
#include "ui/widgets.h"

#include <string>

namespace orv {

namespace {

constexpr float kButtonW = 234, kButtonH = 70;

// A text over its darker copy, both centred on (x, y) of `parent`.
std::shared_ptr<Group> captionPair(const std::string& font, Group* parent, const std::string& text,
                                   float x, float y, float size, float dx, float dy,
                                   float shadowAlpha) {
    // The group stays at the parent's origin and the texts carry the offset, so a caller can still
    // move or scale the pair as one.
    auto g = newGroup(parent);
    const auto pair =
        shadedText(g.get(), text, x, y, font, size, {.dx = dx, .dy = dy, .alpha = shadowAlpha});
    pair.shade->name = "shadow";
    pair.txt->name = "label";
    return g;
}

// The level badge on the play button: the star with "LEVEL" and the word
// number over it.
std::shared_ptr<Group> levelBadge(const MainMenu& menu, MenuButton& b, const std::string& font) {
    const Lang& lang = menu.features->lang;
    auto badge = placeGroup(b, {.name = "badge", .x = -80});
    placeImage(*badge, "images/menu_icon_currentlevel.png", 80, 80, {.name = "icon"});
    captionPair(font, badge.get(), makeUppercase(lang.get("level")), 0, -14, 12, 0, 2, 0.5f)->name =
        "levelCaption";
    // Read once, when the button is made; a later score shows only in a newly built menu.
    captionPair(font, badge.get(), std::to_string(menu.features->db.getScore("arcade")), 0, 8, 28,
                0, 2, 0.5f)
        ->name = "levelNumber";
    return badge;
}

// One button of the column, not yet placed: its picture and its caption,
// right-aligned 10 units inside its right edge and at most 140 wide.
std::shared_ptr<MenuButton> makeButton(const MainMenu& menu, const std::string& kind) {
    const Lang& lang = menu.features->lang;
    auto b = std::make_shared<MenuButton>();
    b->name = kind;
    b->type = kind;
    // The kind also forms the picture's file name and the caption's text key, so a new kind needs
    // both of these and a branch in press.
    b->img =
        placeImage(*b, "images/main_btn_" + kind + ".png", kButtonW, kButtonH, {.name = "img"});

    const std::string text = makeUppercase(lang.get("main_btn_" + kind));
    const std::string& font = menu.features->rules.headlineFont;
    b->caption = captionPair(font, b.get(), text, 0, 0, 36, 2, 4, 0.2f);
    b->caption->name = "caption";
    scaleToBox(b->caption.get(), 140, std::nullopt);
    // Measured after the squeeze, in the caption's own unscaled units, hence the factor xScale.
    // The right edge belongs at 234 / 2 - 10 = 107: bounds reaching to 100 at scale 0.7 give x =
    // 107 - 70 = 37.
    const Bounds cbx = b->caption->childBounds();
    b->caption->x = (kButtonW / 2 - 10) - cbx.xMax * b->caption->xScale;

    if (kind == "play") b->badge = levelBadge(menu, *b, font);
    return b;
}

void press(MainMenu& menu, MenuButton& button) {
    const std::string kind = button.type;
    if (kind == "play") {
        playButtonSound(menu.features->propertyBag);
        const Layers* layers = &menu.features->layers; // start-up's, for the whole run
        if (layers->mg) layers->mg->currentSlideType = SlideType::Quiz;
        auto cat = showCategory({"arcade", menu.features});
        if (layers->mg) {
            layers->mg->cat = cat;
            layers->mg->insert(cat);
        }
        // The callback's strong pointer keeps the menu alive until the slide ends. By then the
        // layer may hold a newer menu, so `main` is cleared only if it is still this one.
        auto self = std::static_pointer_cast<MainMenu>(menu.shared_from_this());
        animateSlides(self, cat, "left", [layers, self] {
            if (layers->mg && layers->mg->main == self) layers->mg->main.reset();
        });
        // Set only for play, where a second press during the slide would open a second category.
        // The other buttons leave the menu usable.
        menu.buttonsPressed = true;
    } else if (kind == "shop") {
        menu.features->hintMenu.showBuyMenu(BuyMenuReason::MainMenuButton);
    } else if (kind == "rate") {
        menu.features->social.rating.rateTheApp("mainmenu");
        // The next menu is built without this button. Here it is only made invisible, so the
        // others keep their places.
        menu.features->db.unlock("ratemainmenu");
        button.alpha = 0;
    } else if (kind == "settings") {
        createSettingsMenu(*menu.features);
    }
}

} // namespace

bool MainMenu::pressDefault() {
    // Taps the button instead of calling press, so that the checks in its touch handler apply to
    // the key too. False when there is no play button.
    for (const auto& b : btns)
        if (b && b->type == "play") return tapMiddleOf(*b);
    return false;
}

std::shared_ptr<MainMenu> createMainMenu(const ScreenFeatures& features) {
    // Must come before anything is built, or it would also cancel timers started for the new menu.
    timerManager().cancelAll();
    if (auto bar = topBar(features.layers)) bar->setMode(SlideType::MainMenu);

    auto menu = std::make_shared<MainMenu>();
    // Only a pointer is kept, so `features` must outlive the menu. makeButton reads it, so it is
    // set before the loop.
    menu->features = &features;
    menu->name = "main";
    menu->column = placeGroup(*menu, {.name = "column", .y = -20}); // the buttons and the carousel

    const bool rated = features.db.isUnlocked("ratemainmenu");
    menu->buttonArray = rated ? std::vector<std::string>{"play", "shop", "settings"}
                              : std::vector<std::string>{"play", "shop", "settings", "rate"};
    const float top = rated ? 100 : 70;

    std::weak_ptr<MainMenu> weakMenu = menu;
    for (size_t i = 0; i < menu->buttonArray.size(); ++i) {
        auto b = makeButton(*menu, menu->buttonArray[i]);
        // For a height of 70 the step is 86: the second button of three is centred at 100 + 86 * 2
        // - 1 = 271 in the column, which itself sits 20 higher. Four buttons start from 70 to make
        // room.
        const float y = top + (b->height() + 16) * static_cast<float>(i + 1) - 1;
        place(*menu->column, b, {.x = cx, .y = y},
              [weakMenu](MenuButton& button, const TouchEvent& e) {
                  auto m = weakMenu.lock();
                  if (!m) return true;
                  if (m->buttonsPressed) return false;
                  if (pressPhase(e, button, button.yy, 4)) press(*m, button);
                  return true;
              });
        // The handler passes this to pressPhase as the resting height, so it must equal the y the
        // button was placed at.
        b->yy = y;
        menu->btns.push_back(b);
    }
    if (const auto& promos = features.promos) {
        // The more-apps button in the bottom left corner, the carousel in
        // the column under the buttons.
        MoreAppsButtonParams more;
        // Reference point (0, 1) puts the button's bottom left corner at (2, sh). The same
        // parameters go to restingBox below, so the measured box matches the placed button.
        more.xPos = 2;
        more.yPos = sh;
        more.refX = 0;
        more.refY = 1;
        more.aniDelay = 600;
        auto button = promos->moreApps.createMoreAppsButton(more);
        menu->moreBtn = button;
        menu->insert(menu->moreBtn);
        CarouselParams carousel;
        carousel.yPos = 496;
        auto plates = promos->carousel.createCarousel(carousel);
        plates->xScale = 0.75f;
        plates->yScale = 0.9f;
        menu->moreCarousel = plates;
        menu->column->insert(plates);

        // On a phone the button is as tall as the space under the carousel
        // and would cover its left end: the carousel moves right, just clear of it.
        constexpr float kGap = 4;
        const Bounds corner = promos->moreApps.restingBox(more);
        Bounds box = promos->carousel.plateBox(*plates);
        // The plate box is in the column's coordinates, the corner box in the menu's. The column
        // is offset only vertically, so x needs no change.
        box.yMin += menu->column->y;
        box.yMax += menu->column->y;
        const bool overlap = box.yMax > corner.yMin && box.yMin < corner.yMax &&
                             box.xMin < corner.xMax + kGap && box.xMax > corner.xMin;
        // Moves the left end to exactly kGap beyond the button: with the corner ending at 60 and
        // the plates starting at 40, the shift is 60 + 4 - 40 = 24.
        if (overlap) plates->x += corner.xMax + kGap - box.xMin;
    }
    return menu;
}

} // namespace orv
