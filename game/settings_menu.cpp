/*
 * Builds the settings overlay with its sound switch, language button and restart button. Flipping
 * the sound stores the setting and redraws only the switch and its caption. A new language or a
 * confirmed restart goes further: the shell is rebuilt, this menu closed and a fresh one opened
 * without a fade. The menu and its callbacks refer to the ScreenFeatures and the objects in it
 * without owning them, so these must outlive the menu.
 */
#include "game/settings_menu.h"

#include "content/lang.h"
#include "game/picture_button.h"
#include "platform/stage/alert.h"
#include "setup/layers.h"
#include "sound/sound.h"
#include "storage/db.h"
#include "storage/options.h"
#include "storage/property_bag.h"
#include "ui/place.h"
#include "ui/widgets.h"

namespace orv {
namespace {

// The one category whose progress the restart sends back to its first word.
constexpr const char* kRestartCategory = "arcade";

// The menu's labels and captions: black at `opacity`.
std::shared_ptr<Text> greyText(const std::string& font, Group& parent, const std::string& text,
                               const Place& at, float size, float opacity) {
    auto t = placeText(parent, text, font, size, at);
    // Opacity tells the two uses apart: 0.6 for the headings, 0.4 for the smaller captions below
    // the pictures.
    t->setFillColor(Color{0, 0, 0, opacity});
    return t;
}

// A label's top sits at its position.
constexpr Point kTopCentre{0.5f, 0};

std::shared_ptr<ToggleGroup> createToggleGroup(const std::string& kind, const std::string& font,
                                               PropertyBag& settings, const Lang& lang) {
    auto g = std::make_shared<ToggleGroup>();
    g->name = kind + "Block";
    g->kind = kind;
    g->font = font;
    g->settings = &settings;
    g->lang = &lang;
    g->label = greyText(font, *g, lang.get("settings_hl_" + kind),
                        {.x = 0, .y = 0, .anchor = kTopCentre}, 28, 0.6f);
    g->switchY = 100;
    // Comes last, since showState reads the settings, the texts, the font and switchY set above.
    g->showState();
    return g;
}

// The new state everywhere: a new shell behind, then the menu again, at once.
void rebuildBehind(const ScreenFeatures& features) {
    features.shell.rebuildShell();
    // The old menu has to close before the next call, because createSettingsMenu returns null
    // while a menu is open.
    closeInfoMenu(features.layers);
    createSettingsMenu(features, true);
}

// The score is reset whether or not the menu still exists; only the rebuild depends on it.
void restartConfirmed(Db& store, const std::weak_ptr<SettingsMenu>& menu) {
    store.updateScore(kRestartCategory, 0, true); // read back as 1: play resumes at word 1
    // The menu asked; should it be gone by now, so is the shell it knew.
    if (auto m = menu.lock(); m && m->features) rebuildBehind(*m->features);
}

// The menu comes in as a weak pointer because it owns this button: a strong one inside the touch
// listener would form a cycle and keep both alive.
std::shared_ptr<Group> createRestartButton(const std::weak_ptr<SettingsMenu>& menu,
                                           const std::string& font, const Lang& lang,
                                           PropertyBag& settings, Db& store) {
    auto b = newGroup(nullptr);
    // Size 32 over a copy 2 lower, at most 220 wide.
    CaptionStyle style;
    style.font = font;
    dressPictureButton(*b, "images/button_orange.png", 248, 56, lang.get("restart_level"), style);
    applyPlace(*b, {.name = "restartButton", .x = sw / 2, .y = 450, .scale = 0.9f});

    // One press spans several touch events, so its state is shared by all calls of the listener.
    auto press = std::make_shared<Pressable>();
    Group* self = b.get();
    b->setTouchListener([self, press, menu, settings = &settings, store = &store,
                         texts = &lang](const TouchEvent& e) {
        return touchPop(
            e, *self, *press, 4,
            [menu, settings, store, &lang = *texts] {
                playButtonSound(*settings);
                // Button indices count from 1 in the order of the captions: 1 confirms, 2 cancels.
                // Any outcome other than a click on button 1 leaves the progress as it is.
                showAlert(lang.get("restart_warning_headline"), lang.get("restart_warning_text"),
                          {lang.get("restart_warning_ok"), lang.get("restart_warning_cancel")},
                          AlertRoles{ConfirmButton{1}, DismissButton{2}},
                          [menu, store](const AlertEvent& ev) {
                              if (ev.action == "clicked" && ev.index == 1)
                                  restartConfirmed(*store, menu);
                          });
            },
            true);
    });
    return b;
}

} // namespace

// Picture and caption are replaced, not altered, so the old pair is removed first; otherwise each
// change would leave another pair behind. The new ones both follow a single reading of the
// setting.
void ToggleGroup::showState() {
    if (soundSwitch) soundSwitch->removeSelf();
    if (caption) caption->removeSelf();
    const bool on = soundOn(*settings);
    // A raw pointer, as the switch belongs to this group and a shared one in its listener would
    // form a cycle.
    auto* self = this;
    soundSwitch = placeImage(
        *this, on ? "images/settings_sound_on.png" : "images/settings_sound_off.png", 100, 100,
        {.name = "soundSwitch", .x = 0, .y = switchY, .onTouch = [self](const TouchEvent& e) {
             // This copy keeps the touched picture alive to the end of the handler: showState
             // below removes it and points soundSwitch at a new one.
             auto img = self->soundSwitch;
             if (!img) return true;
             if (pressPhase(e, *img, self->switchY, 4)) {
                 // Stored at once: setting a property writes the settings file.
                 self->settings->setProperty("sound", !soundOn(*self->settings));
                 self->showState();
             }
             return true;
         }});
    // With switchY at 100 the caption lands at y 160, level with the caption under the language
    // button.
    caption = greyText(font, *this, lang->get(on ? "settings_on_sound" : "settings_off_sound"),
                       {.x = 0, .y = switchY + 60}, 22, 0.4f);
}

std::shared_ptr<Group> createSettingsMenu(const ScreenFeatures& features, bool noFade) {
    // The sg layer receives the finished menu at the end, so without it nothing is built.
    if (menuOverlayOpen(features) || !features.layers.sg) return nullptr;
    auto menu = std::make_shared<SettingsMenu>();
    // A confirmed restart checks this pointer and skips the rebuild while it is null.
    menu->features = &features;
    markMenuOpen(features.layers, menu);
    const std::string& font = features.rules.headlineFont;
    buildMenuFrame(*menu, features, sh, "settings_headline", 140, 280);

    menu->soundBlock =
        place(*menu, createToggleGroup("sound", font, features.propertyBag, features.lang),
              {.x = 100, .y = 170});

    menu->languageBlock = placeGroup(*menu, {.name = "languageBlock", .x = 220, .y = 170});
    const Lang& lang = features.lang;
    greyText(font, *menu->languageBlock, lang.get("settings_hl_language"),
             {.x = 0, .y = 0, .anchor = kTopCentre}, 28, 0.6f);
    LanguageButtonOptions lb;
    lb.xWidth = lb.yHeight = 100;
    lb.flagsonrow = 4;
    lb.ipadScale = 1;
    lb.xPos = 50;
    lb.yPos = 50;
    lb.listener = &features.languageChange;
    lb.font = features.rules.appFont;
    lb.ipad = features.rules.device.isIpad;
    // Captures the features and not the menu, as rebuildBehind closes the very menu this button
    // belongs to.
    lb.func = [f = &features] { rebuildBehind(*f); }; // the new language everywhere
    menu->languageButton = place(*menu->languageBlock,
                                 createLanguageButton(features.lang, features.propertyBag, lb), {});
    greyText(font, *menu->languageBlock, lang.get("settings_current_language"), {.x = 0, .y = 160},
             22, 0.4f);

    if (!noFade) animateAlpha(menu, 200);

    menu->restartButton =
        place(*menu, createRestartButton(menu, font, lang, features.propertyBag, features.db), {});

    features.layers.sg->insert(menu);
    return menu;
}

} // namespace orv
