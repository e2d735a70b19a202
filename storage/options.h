#pragma once
// The one global settings table of the game: settings (fonts, links, ids,
// build flavour), the game rules loaded from resources/rules.json, and the
// run-time state several screens share. storage/ is the lowest game layer, so
// every game module (ui, sound, content, game, social, promo, push) can read it.
//
// Also here: the logical screen globals and the device profile flags, set once
// by start-up before any other module reads them.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/stage/display.h"
#include "platform/time/timer.h"

namespace orv {

// ---- Logical screen (screenWidth / screenHeight come with the display tree) --
inline constexpr float sw = screenWidth;
inline constexpr float sh = screenHeight;
inline constexpr float cx = screenWidth / 2;  // 160
inline constexpr float cy = screenHeight / 2; // 284

// ---- Device profile (set by start-up, read everywhere) --------------------
inline bool isAndroid = false;
inline bool isIpad = false;
inline bool isTall = false;

// ---- Rule types -----------------------------------------------------------
struct RgbColor {
    int r = 0, g = 0, b = 0; // 0..255
};

// The two kinds of hint. Their names are data (the rules file, pictures,
// analytics): "bomb" or "reveal" for the kind, "bombs" or "reveals" for a count.
enum class HintKind { Reveal, Bomb };

[[nodiscard]] inline const char* hintName(HintKind kind) {
    return kind == HintKind::Bomb ? "bomb" : "reveal";
}
[[nodiscard]] inline const char* hintCountName(HintKind kind) {
    return kind == HintKind::Bomb ? "bombs" : "reveals";
}
// The kind a name stands for, singular or plural; nothing for any other name.
[[nodiscard]] inline std::optional<HintKind> hintKindNamed(std::string_view name) {
    if (name == "bomb" || name == "bombs") return HintKind::Bomb;
    if (name == "reveal" || name == "reveals") return HintKind::Reveal;
    return std::nullopt;
}

// Which screen is in front: none before the shell is built.
enum class SlideType { None, MainMenu, Quiz };

// What a free bonus action pays.
struct BonusActionValue {
    HintKind hint = HintKind::Reveal;
    int amount = 0;
};

// A level bonus: reveals and bombs paid at a bonus level (0 pays nothing of that kind).
struct LevelBonus {
    int reveals = 0;
    int bombs = 0;
};

struct HintStartValues {
    int reveal = 0;
    int bomb = 0;
};

struct ShopItems {
    std::vector<std::string> bonus; // bonus actions the hint menu offers, in order
};

struct Options {
    // ---- Build flavour and platform flags --------------------------------
    bool releaseBuild = true;
    bool testDb = false; // test builds: the game store is cleared at every start
    bool doesSuspend = true;

    // ---- Fonts (game font names; resources/fonts.json maps them to files) --
    std::string appFont;
    std::string tileFont;
    std::string headlineFont;
    std::string carouselFont;
    std::string photoByLineFont;
    std::string moreAppsFont;
    std::string moreAppsHeadlineFont;

    // ---- Links (full addresses: host + path) ------------------------------
    std::string appUrl;
    std::string appUrliOS;
    std::string appUrlAndroid;
    std::string smsAppUrliOS;
    std::string smsAppUrlAndroid;
    std::string fbUrl;
    std::string twitterUrl;
    std::string moreAppsLink;
    std::string newsLetterLink;
    std::string fbLikeLink;
    std::string twitterFollowLink;
    std::string instagramFollowLink;
    std::string instagramUsername;
    std::optional<std::string> completedMoreAppsButtonLink; // not set on Android
    std::string pushUrl;
    std::string rateLink;
    std::string makerWebsite; // quoted by the default share text
    std::string makerLink;      // the maker's site: banners and plates without a link of their own
    std::string promoAlertLink; // alert promotions without a link
    std::string contentBase;    // the promotion content server; none by default

    // ---- Ids --------------------------------------------------------------
    std::string kelmoraID;
    std::string appId;
    std::string analyticsID;
    std::string fbAppId;
    std::string pushAppId;
    std::string pushApiHost; // the push service's JSON API host (--push-base overrides it)

    // ---- Game rules (read-only once loaded) ------------------------------
    std::vector<std::string> categories;
    int standardCoins = 0;
    std::vector<HintKind> hintTypes; // the hint row's buttons, in order
    HintStartValues hintStartValues;
    int hintBombCost = 0;
    int hintRevealCost = 0;
    int bombRemoveAmount = 0;
    ShopItems shopItems;
    std::map<std::string, BonusActionValue> bonusActionsValues;
    std::map<std::string, RgbColor> bonusActionsColors;
    int levelBonusSteps = 0;
    std::vector<LevelBonus> levelBonuses; // entry k-1 is paid at the k-th bonus level
    LevelBonus levelBonusStandard;

    // ---- Shared run-time state -------------------------------------------
    SlideType currentSlideType = SlideType::None;
    int letterKeyboardAmount = 14;                  // tiles on the letter keyboard
    double regularIphoneScale = 1.1833333333333333; // 568 / 480: top bar stretch when not tall
    bool coinsAlertShown = false;   // the hint menu is open
    bool infoShown = false;         // the settings or info menu is open
    bool soundStatus = true;
    bool pushItWasSuspended = false;
    bool disableButtons = false;
    bool promoImageIsShown = false;
    std::string dbName = "snd";     // the key-value box of the game store

    std::map<std::string, std::vector<int>> levels; // bonus word numbers per category
    std::optional<std::string> theCurrentPushUrl;

    // Choosing a level bonus for bonus level k (1-based): entry k when it
    // exists, otherwise the standard bonus.
    [[nodiscard]] LevelBonus levelBonusFor(int k) const {
        if (k >= 1 && k <= static_cast<int>(levelBonuses.size())) return levelBonuses[k - 1];
        return levelBonusStandard;
    }
};

// The global table. Start-up fills it; shutdown resets it to Options{}.
inline Options options;

} // namespace orv
