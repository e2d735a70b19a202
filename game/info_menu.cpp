/*
 * Builds the how-to-play menu with its second page of keys, and supplies the frame, headline and
 * close() for a MenuOverlay. createInfoMenu registers the menu in sg->info, adds the frame, the
 * texts and the keys list, and leaves the choice of page to showInfoPage. Both pages live in one
 * menu, so turning the page switches visibility and swaps the headline and the foot button.
 * sg->info is the shared state: the open checks read it and close() clears it. The frame has to
 * come before the texts and the list, because the headline's bounds decide where they start.
 */
#include "game/info_menu.h"

#include "content/lang.h"
#include "game/keys_page.h"
#include "game/picture_button.h"
#include "game/top_bar.h"
#include "setup/layers.h"
#include "sound/sound.h"
#include "storage/options.h"
#include "ui/place.h"
#include "ui/shaded_text.h"
#include "ui/text_layout.h"
#include "ui/widgets.h"

namespace orv {
namespace {

// The top bar shows its close button while a menu is open.
void showBarCloseButton(const Layers& layers) {
    if (auto bar = topBar(layers)) bar->showCloseButton();
}
void hideBarCloseButton(const Layers& layers) {
    if (auto bar = topBar(layers)) bar->hideCloseButton();
}

// The plate of the info menu reaches from 62 to 554; the page button sits
// at its foot, the licences above it, the page of keys between the
// headline and the button.
constexpr float kInfoPlateHeight = 492;
// With the plate reaching from 62 to 554 its centre is 308, so this gives 308 + 246 - 21 = 533.
constexpr float kPageButtonY = sh / 2 + 24 + kInfoPlateHeight / 2 - 21;
// The 56-unit picture shrinks to 33.6, and half of that is 16.8; the licences keep 19 units from
// kPageButtonY and the keys list 22, so both stay clear of it.
constexpr float kPageButtonScale = 0.6f;
// The how-to text ends at most this far below the headline (about y = 475),
// above the licences.
constexpr float kHowToHeight = 350;

// The makers of the pictures and fonts are named in small print at the foot
// of the how-to page, below the text and above the page button.
void addLicences(InfoMenu& menu, const Lang& lang, WrapStyle small) {
    // `small` is a copy of the how-to text's style: font and colour carry over, and the caller's
    // style stays as it was.
    small.size = 11;
    small.pitch = 13;
    small.maxWidth = menu.maxWidth - 40;
    auto licences = autoWrappedText(lang.get("info_licenses"), small);
    if (!licences) return;
    menu.licences = place(menu, licences, {.name = "licences", .alpha = 0.6f});
    scaleToBox(licences.get(), menu.maxWidth - 40, 40);
    // Its foot just above the page button.
    applyPlace(*licences, {.x = cx, .y = kPageButtonY - 19, .anchor = Point{0.5f, 1}});
}

// The page of keys lies between the headline and the page button, hidden
// until the button turns to it.
void addKeysList(InfoMenu& menu, const ScreenFeatures& features) {
    ScrollViewOptions window;
    window.width = 290;
    window.left = cx - window.width / 2;
    // Needs menu.headline to exist already. The bottom edge is fixed 22 units above kPageButtonY,
    // so a lower headline shortens the window instead of pushing it into the button.
    window.top = menu.headline->contentBounds().yMax + 4;
    window.height = kPageButtonY - 22 - window.top;
    menu.keysList = createKeysList(&menu, features, window);
    menu.keysList->isVisible = false;
}

// `toKeys` names the page the button leads to, not the one it stands on; it picks the caption and
// is what the release passes to showInfoPage.
std::shared_ptr<Group> createPageButton(const ScreenFeatures& features,
                                        const std::weak_ptr<InfoMenu>& menu, bool toKeys) {
    auto b = newGroup(nullptr);
    b->name = "pageButton";
    CaptionStyle style;
    style.font = features.rules.headlineFont;
    dressPictureButton(*b, "images/button_orange.png", 248, 56,
                       features.lang.get(toKeys ? "info_keys_button" : "info_howto_button"), style);
    b->xScale = b->yScale = kPageButtonScale;
    b->x = sw / 2;
    b->y = kPageButtonY;
    auto press = std::make_shared<Pressable>();
    Group* self = b.get();
    const ScreenFeatures* f = &features;
    // The menu holds this button, so the listener keeps a weak pointer to the menu to avoid an
    // ownership cycle. `f` is a plain pointer, so the features must outlive the button.
    b->setTouchListener([self, press, menu, f, toKeys](const TouchEvent& e) {
        return touchPop(
            e, *self, *press, 3,
            [menu, f, toKeys] {
                playButtonSound(f->propertyBag);
                if (auto m = menu.lock(); m && !m->isRemoved()) showInfoPage(*m, *f, toKeys);
            },
            false);
    });
    return b;
}

} // namespace

std::shared_ptr<Group> menuHeadline(const Rules& rules, Group* parent, const std::string& text,
                                    float y, float size, float maxWidth) {
    auto hl = placeGroup(*parent, {.name = "headline", .x = cx, .y = y, .anchor = kCentre});
    shadedText(hl.get(), text, 0, 0, rules.headlineFont, size, {.dy = 4, .fill = 0.2f})
        .txt->setFillColor(toColor(kHeadlineOrange));
    scaleToBox(hl.get(), maxWidth, std::nullopt);
    return hl;
}

// sg->info holds any menu passed to markMenuOpen, so this does not tell which kind is open;
// showKeysPage finds that out with a cast.
bool infoMenuShown(const Layers& layers) {
    return layers.sg && layers.sg->info && !layers.sg->info->isRemoved();
}

bool menuOverlayOpen(const ScreenFeatures& features) {
    return features.hintMenu.buyMenuShown() || infoMenuShown(features.layers);
}

void buildMenuFrame(MenuOverlay& menu, const ScreenFeatures& features, float plateHeight,
                    const std::string& headlineKey, float headlineY, float maxWidth) {
    menu.name = "info";
    menu.maxWidth = maxWidth;
    menu.plate = place(menu, createTouchCancelPlate(), {.alpha = 0.6f}); // darkens what is behind
    menu.plate->setFillColor(Color{0, 0, 0, 1});
    menu.plateImage = placeImage(menu, "images/info_plate.png", 300, plateHeight,
                                 {.x = sw / 2, .y = sh / 2 + 24});
    menu.headline = menuHeadline(features.rules, &menu, features.lang.get(headlineKey), headlineY,
                                 42, 0.8f * maxWidth);

    MenuOverlay* self = &menu;
    const Layers* layers = &features.layers; // start-up's, for the whole run
    menu.layers = layers;
    // The closure is stored in the menu itself, so it captures a plain pointer; a shared one would
    // make the menu own itself. A second call finds the menu removed and does nothing.
    menu.close = [self, layers] {
        if (self->isRemoved()) return;
        // Keep the menu alive to the end: close() may run from its own handlers.
        auto keep = self->shared_from_this();
        self->removeSelf();
        hideBarCloseButton(*layers);
        // Cleared only if it still points to this menu, so that closing an old menu cannot drop
        // the handle of a newer one.
        if (layers->sg && layers->sg->info.get() == self) layers->sg->info.reset();
    };
}

void markMenuOpen(const Layers& layers, const std::shared_ptr<MenuOverlay>& menu) {
    showBarCloseButton(layers);
    if (layers.sg) layers.sg->info = menu;
}

void closeInfoMenu(const Layers& layers) {
    if (layers.sg) closeMenu(layers.sg->info);
}

// The width feeds both limits in createInfoMenu: 310 wraps the text at 250 and squeezes the
// headline to 248, while 280 gives 220 and 224.
float infoMenuWidth(const std::string& languageCode) {
    return languageCode == "de" || languageCode == "fr" ? 310.0f : 280.0f;
}

std::shared_ptr<Group> createInfoMenu(const ScreenFeatures& features) {
    const Lang& lang = features.lang;
    const Layers& layers = features.layers;
    // Checked before anything is changed, so a refused call leaves the open menu and the top bar
    // untouched.
    if (menuOverlayOpen(features) || !layers.sg) return nullptr;
    const Rules& rules = features.rules;
    auto menu = std::make_shared<InfoMenu>();
    markMenuOpen(layers, menu);

    const float maxWidth = infoMenuWidth(lang.language);
    buildMenuFrame(*menu, features, kInfoPlateHeight, "info_headline", 100, maxWidth);

    std::string howTo;
    for (int i = 1; i <= 5; ++i) {
        if (i > 1) howTo += ' ';
        howTo += lang.get("tutorial_text_" + std::to_string(i));
    }
    WrapStyle style;
    style.font = rules.appFont;
    style.size = 25; // floor(42 * 0.6)
    style.color = {0, 0, 0};
    // The wrap is 60 units narrower than the box the text is later scaled to, so normally the
    // height limit is the one that takes effect.
    style.maxWidth = maxWidth - 60;
    style.pitch = 29; // floor(42 * 0.7)
    if (auto text = autoWrappedText(howTo, style)) {
        menu->text = place(*menu, text, {.name = "text", .alpha = 0.7f});
        scaleToBox(text.get(), maxWidth, kHowToHeight);
        // Its top under the headline.
        applyPlace(*text,
                   {.x = cx, .y = menu->headline->contentBounds().yMax, .anchor = Point{0.5f, 0}});
    }

    addLicences(*menu, lang, style);
    addKeysList(*menu, features);
    // keysShown is still false, so this keeps the headline just built, leaves the keys list hidden
    // and creates the first page button.
    showInfoPage(*menu, features, false);

    animateAlpha(menu, 200);
    layers.sg->insert(menu);
    return menu;
}

// Also safe to call for the page already shown: the headline then stays, while the list returns to
// its top and the button is rebuilt.
void showInfoPage(InfoMenu& menu, const ScreenFeatures& features, bool keys) {
    if (menu.isRemoved()) return;
    if (keys != menu.keysShown) {
        // Read before the old headline goes, so that the new one sits at the same height.
        const float y = menu.headline ? menu.headline->y : 100;
        if (menu.headline) menu.headline->removeSelf();
        menu.headline = menuHeadline(features.rules, &menu,
                                     features.lang.get(keys ? "keys_headline" : "info_headline"), y,
                                     42, 0.8f * menu.maxWidth);
    }
    menu.keysShown = keys;
    if (menu.text) menu.text->isVisible = !keys;
    if (menu.licences) menu.licences->isVisible = !keys;
    if (menu.keysList) {
        menu.keysList->isVisible = keys;
        menu.keysList->scrollToY(0);
    }
    if (menu.pageButton) menu.pageButton->removeSelf();
    std::weak_ptr<InfoMenu> weak = std::static_pointer_cast<InfoMenu>(menu.shared_from_this());
    // Replaced on each call, because its caption and its target are fixed when it is created; it
    // leads to the page not shown now.
    menu.pageButton = createPageButton(features, weak, !keys);
    menu.insert(menu.pageButton);
}

void showKeysPage(const ScreenFeatures& features) {
    auto open = features.layers.sg ? std::dynamic_pointer_cast<InfoMenu>(features.layers.sg->info)
                                   : nullptr;
    // If the settings menu is open, the cast above gives null and createInfoMenu refuses as well,
    // so nothing happens. A newly opened menu starts on the how-to page and is turned below.
    if (!open || open->isRemoved())
        open = std::dynamic_pointer_cast<InfoMenu>(createInfoMenu(features));
    if (open) showInfoPage(*open, features, true);
}

} // namespace orv
