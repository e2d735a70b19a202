#include "game/info_menu.h"

#include "content/lang.h"
#include "game/question_screen.h"
#include "game/top_bar.h"
#include "setup/layers.h"
#include "storage/options.h"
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

} // namespace

std::shared_ptr<Group> menuHeadline(const Rules& rules, Group* parent, const std::string& text,
                                    float y, float size, float maxWidth) {
    auto hl = newGroup(parent);
    hl->name = "headline";
    shadedText(hl.get(), text, 0, 0, rules.headlineFont, size, {.dy = 4, .fill = 0.2f})
        .txt->setFillColor(toColor(kHeadlineOrange));
    hl->anchorChildren = true;
    hl->anchorX = hl->anchorY = 0.5f;
    hl->x = cx;
    hl->y = y;
    scaleToBox(hl.get(), maxWidth, std::nullopt);
    return hl;
}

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
    menu.plate = createTouchCancelPlate();
    menu.plate->setFillColor(Color{0, 0, 0, 1});
    menu.plate->alpha = 0.6f;
    menu.insert(menu.plate);
    menu.plateImage = newImage(&menu, "images/info_plate.png", 300, plateHeight);
    if (menu.plateImage) {
        menu.plateImage->x = sw / 2;
        menu.plateImage->y = sh / 2 + 24;
    }
    menu.headline = menuHeadline(features.options, &menu, features.lang.get(headlineKey), headlineY,
                                 42, 0.8f * maxWidth);

    MenuOverlay* self = &menu;
    Layers* layers = &features.layers; // start-up's, for the whole run
    menu.layers = layers;
    menu.close = [self, layers] {
        if (self->isRemoved()) return;
        // Keep the menu alive to the end: close() may run from its own handlers.
        auto keep = self->shared_from_this();
        self->removeSelf();
        hideBarCloseButton(*layers);
        if (layers->sg && layers->sg->info.get() == self) layers->sg->info.reset();
    };
}

void markMenuOpen(Layers& layers, const std::shared_ptr<MenuOverlay>& menu) {
    showBarCloseButton(layers);
    if (layers.sg) layers.sg->info = menu;
}

void closeInfoMenu(const Layers& layers) {
    if (layers.sg) closeMenu(layers.sg->info);
}

float infoMenuWidth(const std::string& languageCode) {
    return languageCode == "de" || languageCode == "fr" ? 310.0f : 280.0f;
}

std::shared_ptr<Group> createInfoMenu(const ScreenFeatures& features) {
    const Lang& lang = features.lang;
    Layers& layers = features.layers;
    if (menuOverlayOpen(features) || !layers.sg) return nullptr;
    const Rules& rules = features.options;
    auto menu = std::make_shared<InfoMenu>();
    markMenuOpen(layers, menu);

    const float maxWidth = infoMenuWidth(lang.language);
    buildMenuFrame(*menu, features, 492, "info_headline", 100, maxWidth);

    std::string howTo;
    for (int i = 1; i <= 5; ++i) {
        if (i > 1) howTo += ' ';
        howTo += lang.get("tutorial_text_" + std::to_string(i));
    }
    WrapStyle style;
    style.font = rules.appFont;
    style.size = 25; // floor(42 * 0.6)
    style.color = {0, 0, 0};
    style.maxWidth = maxWidth - 60;
    style.pitch = 29; // floor(42 * 0.7)
    menu->text = autoWrappedText(howTo, style);
    if (menu->text) {
        menu->text->name = "text";
        menu->text->alpha = 0.7f;
        menu->insert(menu->text);
        scaleToBox(menu->text.get(), maxWidth, 380);
        menu->text->anchorX = 0.5f;
        menu->text->anchorY = 0;
        menu->text->x = cx;
        menu->text->y = menu->headline->contentBounds().yMax;
    }

    // The makers of the pictures and fonts are named in small print at the
    // foot of the plate, below the how-to text (which ends at most 380 below
    // the headline, about y = 500) and inside the plate's frame.
    WrapStyle small = style;
    small.size = 11;
    small.pitch = 13;
    small.maxWidth = maxWidth - 40;
    menu->licences = autoWrappedText(lang.get("info_licenses"), small);
    if (menu->licences) {
        menu->licences->name = "licences";
        menu->licences->alpha = 0.6f;
        menu->insert(menu->licences);
        scaleToBox(menu->licences.get(), maxWidth - 40, 40);
        menu->licences->anchorX = 0.5f;
        menu->licences->anchorY = 1;
        menu->licences->x = cx;
        menu->licences->y = sh / 2 + 24 + 492.0f / 2 - 14;
    }

    animateAlpha(menu, 200);
    layers.sg->insert(menu);
    return menu;
}

} // namespace orv
