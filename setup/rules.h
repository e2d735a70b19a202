#pragma once
// The game's settings and rules: the device flags, fonts, links, ids, the
// build flavour and the rules of resources/rules.json. Start-up loads them
// once into the one Rules of the run, which it owns; everything else reads
// them through a const reference handed at construction.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

// What the device is, worked out once at start-up from its profile.
struct DeviceFlags {
    bool isAndroid = false;
    bool isIpad = false;
    bool isTall = false;
};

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

struct Rules {
    // ---- Build flavour and platform flags --------------------------------
    DeviceFlags device;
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
    std::string makerWebsite;   // quoted by the default share text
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

    // ---- Game rules ---------------------------------------------------------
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

    int letterKeyboardAmount = 14;                  // tiles on the letter keyboard
    double regularIphoneScale = 1.1833333333333333; // 568 / 480: top bar stretch when not tall
    std::string dbName = "snd";                     // the key-value box of the game store

    // Choosing a level bonus for bonus level k (1-based): entry k when it
    // exists, otherwise the standard bonus.
    [[nodiscard]] LevelBonus levelBonusFor(int k) const {
        if (k >= 1 && k <= static_cast<int>(levelBonuses.size())) return levelBonuses[k - 1];
        return levelBonusStandard;
    }
};

} // namespace orv
