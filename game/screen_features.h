#pragma once
// What start-up hands the game's screens: the rules, the word content, the
// texts, the layers, the settings bag, the game store, sharing, the rating, the hint menu, the
// shell's rebuild, what follows a language change and the promotions, each the one of the run.
// Start-up owns it and it outlives every screen, which keep a pointer to it.
#include "content/content.h"
#include "content/lang.h"
#include "game/hint_menu_opener.h"
#include "promo/promotions.h"
#include "setup/layers.h"
#include "setup/rules.h"
#include "social/social.h"
#include "storage/db.h"
#include "storage/property_bag.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace orv {

// The shell (the top bar and the main menu) built again from nothing, with
// the texts of the current language and the stored progress. Start-up builds
// it; the settings menu asks for it after a language change or a restart.
class ShellRebuilder {
public:
    virtual void rebuildShell() = 0;

protected:
    ~ShellRebuilder() = default;
};

// For every category, its bonus word numbers (setupLevels).
using BonusLevels = std::map<std::string, std::vector<int>>;

struct ScreenFeatures {
    const Rules& rules;
    const BonusLevels& levels;
    const WordContent& content; // the words, their letters and credits
    Lang& lang;                 // the texts; the language menu sets the language
    const Layers& layers;       // what the screens build into (start-up sets them)
    PropertyBag& propertyBag;   // the sound switch, the language
    Db& db;                     // the counters, the progress and the flags
    SocialFeatures social;
    HintMenuOpener& hintMenu;
    ShellRebuilder& shell;
    LanguageListener& languageChange; // told by the language menu
    // The more-apps button and the carousel at the main menu's foot; none
    // where a test builds screens without the promotion features.
    std::optional<PromoFeatures> promos;
};

} // namespace orv
