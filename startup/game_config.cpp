#include "startup/game_config.h"

#include "platform/base/files.h"
#include "setup/rules.h"

#include <nlohmann/json.hpp>

#include <climits>
#include <cstdint>

namespace orv {
namespace {

using nlohmann::json;

// Parses the whole file; the error names the file.
std::optional<std::string> readJson(const std::filesystem::path& file, json& out) {
    const std::optional<std::string> text = readFile(file, kResourceFileCap);
    if (!text) return "cannot read " + file.string();
    out = json::parse(*text, nullptr, false);
    if (out.is_discarded() || !out.is_object()) return file.string() + " is not a JSON object";
    return std::nullopt;
}

// Field readers: each throws a message naming the field when it is missing
// or of the wrong kind; the loaders turn it into their result.
struct Missing {
    std::string what;
};

const json& field(const json& obj, const char* name) {
    if (!obj.is_object() || !obj.contains(name))
        throw Missing{std::string("missing \"") + name + "\""};
    return obj.at(name);
}
// Checked before it is narrowed: 1e10 must not wrap round to a small number.
bool wholeIn(const json& v, std::int64_t lo, std::int64_t hi) {
    if (!v.is_number_integer()) return false;
    if (v.is_number_unsigned()) {
        const std::uint64_t u = v.get<std::uint64_t>();
        return hi >= 0 && u <= static_cast<std::uint64_t>(hi) && static_cast<std::int64_t>(u) >= lo;
    }
    return v.get<std::int64_t>() >= lo && v.get<std::int64_t>() <= hi;
}

int intField(const json& obj, const char* name) {
    const json& v = field(obj, name);
    if (!v.is_number_integer())
        throw Missing{std::string("\"") + name + "\" must be a whole number"};
    if (!wholeIn(v, INT_MIN, INT_MAX))
        throw Missing{std::string("\"") + name + "\" is out of range"};
    return v.get<int>();
}
// A whole number the game can live with: a rule far outside its range (a
// bomb removing a billion letters) would stall or break play, so the file
// is refused with the range it must keep to.
int intFieldIn(const json& obj, const char* name, int lo, int hi) {
    const json& v = field(obj, name);
    if (!v.is_number_integer())
        throw Missing{std::string("\"") + name + "\" must be a whole number"};
    if (!wholeIn(v, lo, hi))
        throw Missing{std::string("\"") + name + "\" must be " + std::to_string(lo) + " to " +
                      std::to_string(hi)};
    return v.get<int>();
}
double numberField(const json& obj, const char* name) {
    const json& v = field(obj, name);
    if (!v.is_number()) throw Missing{std::string("\"") + name + "\" must be a number"};
    return v.get<double>();
}
std::string textField(const json& obj, const char* name) {
    const json& v = field(obj, name);
    if (!v.is_string()) throw Missing{std::string("\"") + name + "\" must be a text"};
    return v.get<std::string>();
}
bool flagField(const json& obj, const char* name) {
    const json& v = field(obj, name);
    if (!v.is_boolean()) throw Missing{std::string("\"") + name + "\" must be true or false"};
    return v.get<bool>();
}
std::vector<std::string> textList(const json& obj, const char* name) {
    const json& v = field(obj, name);
    std::vector<std::string> out;
    if (!v.is_array()) throw Missing{std::string("\"") + name + "\" must be a list of texts"};
    for (const json& item : v) {
        if (!item.is_string())
            throw Missing{std::string("\"") + name + "\" must be a list of texts"};
        out.push_back(item.get<std::string>());
    }
    return out;
}
// The ranges of the rules' numbers: far beyond what the game ships with
// (start values of 3 and 4, costs of 1, amounts of 1 or 2), well within what
// the counters and the screens take.
constexpr int kMaxCoins = 1'000'000;
constexpr int kMaxHintCount = 10'000; // hints a start or a payment gives
constexpr int kMaxHintCost = 1'000;
constexpr int kMaxKeyboardTiles = 40; // more than a screen holds
constexpr int kMaxBonusSteps = 10'000;
constexpr double kMinBarScale = 0.5, kMaxBarScale = 4.0;

LevelBonus levelBonus(const json& v) {
    LevelBonus b{intField(v, "reveals"), intField(v, "bombs")};
    if (b.reveals < 0 || b.bombs < 0) throw Missing{"level bonuses cannot be negative"};
    if (b.reveals > kMaxHintCount || b.bombs > kMaxHintCount)
        throw Missing{"level bonuses must be 0 to " + std::to_string(kMaxHintCount)};
    return b;
}

// Reads the file and lets `fill` take its fields; any problem comes back
// as one message naming the file.
template <typename Fill>
std::optional<std::string> loadFields(const std::filesystem::path& file, Fill&& fill) {
    json j;
    if (auto err = readJson(file, j)) return err;
    try {
        fill(j);
    } catch (const Missing& m) {
        return file.string() + ": " + m.what;
    } catch (const json::exception& e) {
        return file.string() + ": " + e.what();
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> loadGameRules(const std::filesystem::path& file, bool android,
                                         Rules& out) {
    return loadFields(file, [&](const json& j) {
        out.categories = textList(j, "categories");
        out.standardCoins = intFieldIn(j, "standardCoins", 0, kMaxCoins);
        out.hintTypes.clear();
        for (const std::string& name : textList(j, "hintTypes")) {
            const auto kind = hintKindNamed(name);
            if (!kind) throw Missing{"unknown hint type \"" + name + "\""};
            out.hintTypes.push_back(*kind);
        }
        const json& start = field(j, "hintStartValues");
        out.hintStartValues = {intFieldIn(start, "reveal", 0, kMaxHintCount),
                               intFieldIn(start, "bomb", 0, kMaxHintCount)};
        out.hintBombCost = intFieldIn(j, "hintBombCost", 0, kMaxHintCost);
        out.hintRevealCost = intFieldIn(j, "hintRevealCost", 0, kMaxHintCost);
        // A bomb takes letters off the keyboard: never more than it holds.
        out.bombRemoveAmount = intFieldIn(j, "bombRemoveAmount", 0, kMaxKeyboardTiles);
        out.shopItems.bonus =
            textList(field(field(j, "shopItems"), "bonus"), android ? "android" : "other");

        out.bonusActionsValues.clear();
        const json& values = field(j, "bonusActionsValues");
        if (!values.is_object()) throw Missing{"\"bonusActionsValues\" must be an object"};
        for (const auto& [action, v] : values.items())
            // Anything but bombs pays reveals, as an unnamed hint does.
            out.bonusActionsValues[action] = {
                hintKindNamed(textField(v, "hint")).value_or(HintKind::Reveal),
                intFieldIn(v, "amount", 0, kMaxHintCount)};

        out.bonusActionsColors.clear();
        const json& colors = field(j, "bonusActionsColors");
        if (!colors.is_object()) throw Missing{"\"bonusActionsColors\" must be an object"};
        for (const auto& [action, c] : colors.items()) {
            if (!c.is_array() || c.size() != 3 || !wholeIn(c[0], 0, 255) ||
                !wholeIn(c[1], 0, 255) || !wholeIn(c[2], 0, 255))
                throw Missing{"colour of \"" + action + "\" must be three whole numbers 0 to 255"};
            out.bonusActionsColors[action] = {c[0].get<int>(), c[1].get<int>(), c[2].get<int>()};
        }
        for (const std::string& action : out.shopItems.bonus)
            if (!out.bonusActionsValues.contains(action) ||
                !out.bonusActionsColors.contains(action))
                throw Missing{"bonus action \"" + action + "\" has no value or colour"};

        out.levelBonusSteps = intFieldIn(j, "levelBonusSteps", 1, kMaxBonusSteps);
        out.levelBonuses.clear();
        const json& bonuses = field(j, "levelBonuses");
        if (!bonuses.is_array()) throw Missing{"\"levelBonuses\" must be a list"};
        for (const json& b : bonuses)
            out.levelBonuses.push_back(levelBonus(b));
        out.levelBonusStandard = levelBonus(field(j, "levelBonusStandard"));
        // No tiles (or more than a screen holds) and no word can be spelled.
        out.letterKeyboardAmount = intFieldIn(j, "letterKeyboardAmount", 1, kMaxKeyboardTiles);
        out.regularIphoneScale = numberField(j, "regularIphoneScale");
        if (!(out.regularIphoneScale >= kMinBarScale && out.regularIphoneScale <= kMaxBarScale))
            throw Missing{"\"regularIphoneScale\" must be 0.5 to 4"};
    });
}

std::optional<std::string> loadPlatformSettings(const std::filesystem::path& file, bool android,
                                                Rules& out) {
    return loadFields(file, [&](const json& j) {
        const json& p = field(j, android ? "android" : "ios");
        const json& fonts = field(p, "fonts");
        out.appFont = textField(fonts, "appFont");
        out.tileFont = textField(fonts, "tileFont");
        out.headlineFont = textField(fonts, "headlineFont");
        out.carouselFont = textField(fonts, "carouselFont");
        out.photoByLineFont = textField(fonts, "photoByLineFont");
        out.moreAppsFont = textField(fonts, "moreAppsFont");
        out.moreAppsHeadlineFont = textField(fonts, "moreAppsHeadlineFont");

        const std::string host = textField(p, "linkHost");
        const json& links = field(p, "links");
        auto link = [&](const char* name) { return host + textField(links, name); };
        out.appUrl = link("appUrl");
        out.appUrliOS = link("appUrliOS");
        out.appUrlAndroid = link("appUrlAndroid");
        out.smsAppUrliOS = link("smsAppUrliOS");
        out.smsAppUrlAndroid = link("smsAppUrlAndroid");
        out.fbUrl = link("fbUrl");
        out.twitterUrl = link("twitterUrl");
        out.moreAppsLink = link("moreAppsLink");
        out.newsLetterLink = link("newsLetterLink");
        out.fbLikeLink = link("fbLikeLink");
        out.twitterFollowLink = link("twitterFollowLink");
        out.instagramFollowLink = link("instagramFollowLink");
        out.pushUrl = link("pushUrl");
        out.makerLink = link("makerLink");
        out.promoAlertLink = link("promoAlertLink");
        // The content server is optional: without it nothing is fetched.
        out.contentBase = p.contains("contentBase") && p["contentBase"].is_string()
                              ? p["contentBase"].get<std::string>()
                              : std::string();
        if (links.contains("completedMoreAppsButtonLink"))
            out.completedMoreAppsButtonLink = link("completedMoreAppsButtonLink");
        else
            out.completedMoreAppsButtonLink.reset();

        out.instagramUsername = textField(p, "instagramUsername");
        out.kelmoraID = textField(p, "kelmoraID");
        out.appId = textField(p, "appId");
        out.rateLink = textField(p, "rateLinkPrefix") + out.appId;
        out.makerWebsite = p.contains("makerWebsite") ? textField(p, "makerWebsite") : "";
        out.analyticsID = textField(p, "analyticsID");
        out.fbAppId = textField(p, "fbAppId");
        out.pushAppId = textField(p, "pushAppId");
        out.pushApiHost = textField(p, "pushApiHost");
        out.doesSuspend = flagField(p, "doesSuspend");
    });
}

} // namespace orv
