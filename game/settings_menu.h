#pragma once
// The settings menu: the sound switch, the language choice and a restart of
// the level progress behind a confirmation alert.
#include "game/info_menu.h"
#include "game/language_button.h"
#include "game/screen_features.h"

#include <memory>
#include <string>

namespace orv {

// A labelled switch: the label on top, the switch picture, the state caption.
struct ToggleGroup : Group {
    std::string kind; // "sound"
    std::shared_ptr<Text> label;
    std::shared_ptr<Image> soundSwitch;
    std::shared_ptr<Text> caption;
    float switchY = 0;               // resting height of the switch picture
    std::string font;                // the captions' font
    PropertyBag* settings = nullptr; // where the switch is kept (start-up's bag)
    const Lang* lang = nullptr;      // the captions' texts (start-up's)
    // Redraws picture and caption for the sound switch.
    void showState();
};

struct SettingsMenu : MenuOverlay {
    std::shared_ptr<ToggleGroup> soundBlock;
    std::shared_ptr<Group> languageBlock;
    std::shared_ptr<LanguageButton> languageButton;
    std::shared_ptr<Group> restartButton;
    const ScreenFeatures* features = nullptr; // rebuilds the shell behind a change
};

// Opens the settings menu, at once with `noFade`, else fading in; null (and
// nothing happens) while a menu is open.
std::shared_ptr<Group> createSettingsMenu(const ScreenFeatures& features, bool noFade = false);

} // namespace orv
