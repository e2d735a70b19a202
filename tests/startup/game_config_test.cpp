/*
 * Checks the loading of two configuration files, rules.json through loadGameRules and
 * settings.json through loadPlatformSettings. Both fill a Rules object for the platform chosen by
 * the android flag and return nothing on success or an error text. The accepting tests mostly read
 * the files under kResources as they are; the refusing ones write a changed copy of rules.json to
 * the temporary folder, load that and look for the offending name in the error.
 */
#include "setup/rules.h"
#include "startup/game_config.h"
#include "tests/platform/pattern.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace orv {
namespace {

using testing::matchesWhole;

const std::filesystem::path kResources = ORVINDA_TEST_RESOURCES;

// Loads the rules for one platform. A helper that returns a value cannot use ASSERT, so a failed
// load is reported by EXPECT and the caller goes on with whatever o then holds.
Rules rulesFor(bool android) {
    Rules o;
    EXPECT_EQ(loadGameRules(kResources / "rules.json", android, o), std::nullopt);
    return o;
}

TEST(GameRules, EconomyAndBonusLevels) {
    const Rules o = rulesFor(false);
    EXPECT_EQ(o.categories, std::vector<std::string>{"arcade"});
    EXPECT_EQ(o.standardCoins, 100);
    EXPECT_EQ(o.hintStartValues.reveal, 3);
    EXPECT_EQ(o.hintStartValues.bomb, 4);
    EXPECT_EQ(o.hintTypes, (std::vector<HintKind>{HintKind::Reveal, HintKind::Bomb}));
    EXPECT_EQ(o.bombRemoveAmount, 3);
    EXPECT_EQ(o.levelBonusSteps, 10);
    ASSERT_EQ(o.levelBonuses.size(), 31u);
    // word -> (reveals, bombs): k = word / 10
    const std::vector<std::tuple<int, int, int>> words = {{10, 1, 1},  {20, 1, 0},  {30, 0, 1},
                                                          {310, 0, 1}, {320, 1, 1}, {360, 1, 1}};
    // Words 320 and 360 give k = 32 and 36, more than the 31 entries in the list, so they check
    // that levelBonusFor still pays past its end: one reveal and one bomb.
    for (const auto& [word, reveals, bombs] : words) {
        const LevelBonus b = o.levelBonusFor(word / o.levelBonusSteps);
        EXPECT_EQ(b.reveals, reveals) << "word " << word;
        EXPECT_EQ(b.bombs, bombs) << "word " << word;
    }
    EXPECT_EQ(o.bonusActionsValues.at("facebook").hint, HintKind::Reveal);
    EXPECT_EQ(o.bonusActionsValues.at("facebook").amount, 2);
    EXPECT_EQ(o.bonusActionsValues.at("rate").hint, HintKind::Bomb);
    EXPECT_EQ(o.bonusActionsColors.at("instagramfollow").g, 80);
}

TEST(GameRules, HintNamesAreReadAsKinds) {
    std::ifstream in(kResources / "rules.json");
    auto rules = nlohmann::json::parse(in);
    // The process id in the name keeps test processes running at the same time from overwriting
    // each other's file.
    const auto file = std::filesystem::temp_directory_path() /
                      ("orv-rules-" + std::to_string(::getpid()) + ".json");
    const auto load = [&](Rules& o) {
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before loadGameRules reads it.
        std::ofstream(file) << rules.dump();
        return loadGameRules(file, false, o);
    };
    rules["bonusActionsValues"]["rate"]["hint"] = ""; // unnamed: pays reveals
    rules["bonusActionsValues"]["sms"]["hint"] = "bombs";
    Rules o;
    ASSERT_EQ(load(o), std::nullopt);
    EXPECT_EQ(o.bonusActionsValues.at("rate").hint, HintKind::Reveal);
    EXPECT_EQ(o.bonusActionsValues.at("sms").hint, HintKind::Bomb);

    rules["hintTypes"] = {"reveal", "coin"};
    const auto error = load(o);
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("\"coin\""), std::string::npos) << *error;
    std::filesystem::remove(file);
}

TEST(GameRules, NumbersOutOfRangeAreRefusedNamingTheField) {
    std::ifstream in(kResources / "rules.json");
    const std::string rules((std::istreambuf_iterator<char>(in)), {});
    struct Case {
        // from is text that must occur in rules.json, to is what replaces it, and named is what
        // the error must mention.
        std::string from, to, named;
    };
    const std::string keyboard = "\"letterKeyboardAmount\": 14",
                      colour = "\"rate\": [150, 50, 240]";
    std::vector<Case> cases;
    // 14 is the accepted value. 10000000000 does not fit 32 bits, and 18446744073709551615 is 2^64
    // - 1, which turns into -1 if read as a signed 64-bit number, so the range has to be checked
    // before any narrowing.
    for (const char* value : {"0", "-3", "41", "10000000000", "18446744073709551615"})
        cases.push_back(
            {keyboard, std::string("\"letterKeyboardAmount\": ") + value, "letterKeyboardAmount"});
    // 4294967446 is 2^32 + 150: cut to 32 bits it becomes 150, a valid colour part, and would slip
    // through a check made after the conversion.
    for (const char* value : {"[150, 50, 256]", "[-1, 50, 240]", "[4294967446, 50, 240]"})
        cases.push_back({colour, std::string("\"rate\": ") + value, "rate"});
    // Numbers far past anything playable: a bomb removing a billion letters
    // once stalled the game for half a minute.
    for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
             {"\"bombRemoveAmount\": 3", "\"bombRemoveAmount\": 1000000000"},
             {"\"bombRemoveAmount\": 3", "\"bombRemoveAmount\": -1"},
             {"\"hintBombCost\": 1", "\"hintBombCost\": 2000000000"},
             {"\"hintRevealCost\": 1", "\"hintRevealCost\": -5"},
             {"\"standardCoins\": 100", "\"standardCoins\": 2000000000"},
             {"\"reveal\": 3", "\"reveal\": 1000000000"},
             {"\"levelBonusSteps\": 10", "\"levelBonusSteps\": 0"},
             {"\"regularIphoneScale\": 1.1833333333333333", "\"regularIphoneScale\": 1e300"},
             {"\"regularIphoneScale\": 1.1833333333333333", "\"regularIphoneScale\": 0"}}) {
        // Takes the key between the first two quotes: in "reveal": 3 the second quote is at index
        // 7, so substr(1, 6) gives reveal.
        const std::string named = from.substr(1, from.find('"', 1) - 1);
        cases.push_back({from, to, named});
    }
    // This case and the next name their error text by hand, because the text they replace starts
    // with an outer key or a brace and not with the field at fault.
    cases.push_back({"\"rate\": {\"hint\": \"bombs\", \"amount\": 1}",
                     "\"rate\": {\"hint\": \"bombs\", \"amount\": 1000000000}", "amount"});
    cases.push_back({"{\"reveals\": 1, \"bombs\": 1}", "{\"reveals\": 1, \"bombs\": 1000000}",
                     "level bonuses"});
    const auto file = std::filesystem::temp_directory_path() / "orv-rules-range.json";
    for (const Case& c : cases) {
        std::string changed = rules;
        // replace would throw on a position of npos, so a rules.json that does not hold the text
        // ends the test here with that text shown.
        ASSERT_NE(changed.find(c.from), std::string::npos) << c.from;
        changed.replace(changed.find(c.from), c.from.size(), c.to);
        std::ofstream(file) << changed;
        Rules o;
        const auto problem = loadGameRules(file, false, o);
        ASSERT_TRUE(problem) << c.to;
        EXPECT_NE(problem->find(c.named), std::string::npos) << *problem;
    }
    std::filesystem::remove(file);
}

TEST(GameRules, BonusActionsByPlatform) {
    const Rules other = rulesFor(false), android = rulesFor(true);
    EXPECT_EQ(other.shopItems.bonus.size(), 7u);
    EXPECT_EQ(other.shopItems.bonus.front(), "facebook");
    EXPECT_EQ(android.shopItems.bonus.size(), 5u);
    for (const char* absent : {"facebook", "twitter", "sms"})
        EXPECT_EQ(
            std::count(android.shopItems.bonus.begin(), android.shopItems.bonus.end(), absent), 0);
}

TEST(PlatformSettings, LinksAndIdsHaveTheirForms) {
    for (bool android : {false, true}) {
        Rules o;
        ASSERT_EQ(loadPlatformSettings(kResources / "settings.json", android, o), std::nullopt);
        for (const std::string* link :
             {&o.appUrl, &o.fbUrl, &o.twitterUrl, &o.moreAppsLink, &o.newsLetterLink, &o.fbLikeLink,
              &o.twitterFollowLink, &o.instagramFollowLink, &o.pushUrl, &o.rateLink})
            EXPECT_TRUE(matchesWhole(*link, R"(https://[a-z0-9.-]+\.example/.+)")) << *link;
        EXPECT_TRUE(matchesWhole(o.kelmoraID, "[a-z][0-9]{2}"));
        EXPECT_TRUE(matchesWhole(o.analyticsID, "[A-Z0-9]{20}"));
        EXPECT_TRUE(matchesWhole(o.fbAppId, "[0-9]{15}"));
        EXPECT_TRUE(matchesWhole(o.pushAppId, "[0-9]{5}-[0-9A-F]{5}"));
        EXPECT_TRUE(o.rateLink.ends_with(o.appId));
        if (android) {
            EXPECT_TRUE(matchesWhole(o.appId, R"([a-z]+(\.[a-z0-9]+)+)")) << o.appId;
            EXPECT_TRUE(o.moreAppsLink.ends_with("/more-apps-android/orvinda2-android"));
            EXPECT_FALSE(o.completedMoreAppsButtonLink);
            EXPECT_EQ(o.photoByLineFont, "Roboto");
        } else {
            EXPECT_TRUE(matchesWhole(o.appId, "[0-9]{9}"));
            EXPECT_TRUE(o.moreAppsLink.ends_with("/more-apps/orvinda2"));
            ASSERT_TRUE(o.completedMoreAppsButtonLink);
            EXPECT_TRUE(o.completedMoreAppsButtonLink->ends_with("/moreappsdone/orvinda2"));
            EXPECT_EQ(o.moreAppsHeadlineFont, "Honey Script");
        }
        // Outside the branch, because both platforms carry these two links with the same endings.
        EXPECT_TRUE(o.appUrlAndroid.ends_with("/get/orvinda-2-android"));
        EXPECT_TRUE(o.smsAppUrliOS.ends_with("/get-orvinda2"));
    }
}

} // namespace
} // namespace orv
