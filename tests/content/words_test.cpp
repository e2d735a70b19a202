// The shipped puzzle words: one playing order of distinct keys, a record for
// every key in every language, answers that fit the keyboard and use only the
// letters of their language, and filler letters drawn from its letter
// frequencies.
#include "content/random_letters.h"
#include "platform/base/utf8.h"
#include "platform/engine/engine.h"
#include "tools/letters/filler_letters.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using Json = nlohmann::json;

const std::string kContentDir = std::string(ORVINDA_SOURCE_DIR) + "/resources/content/";

Json readJson(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    return Json::parse(in, nullptr, false);
}

std::vector<std::string> arcadeKeys() {
    const Json master = readJson(kContentDir + "master.json");
    std::vector<std::string> keys;
    if (master.is_object() && master.contains("arcade"))
        for (const auto& k : master["arcade"])
            keys.push_back(k.get<std::string>());
    return keys;
}

std::set<std::string> charsOf(const std::string& s) {
    const auto chars = orv::utf8Chars(s);
    return {chars.begin(), chars.end()};
}

// Letters that can be drawn as fillers of the shipped tables.
std::set<std::string> drawable(const std::string& lang) {
    std::set<std::string> out;
    if (const auto* table = orv::letters::fillerFrequencies(lang))
        for (const auto& [letter, percent] : *table)
            if (percent > 0) out.insert(std::string(letter));
    return out;
}

// What an answer may be spelt with: the weight table plus the rest of the
// language's written alphabet (ß, the French accents, é in loan words...).
std::set<std::string> alphabet(const std::string& lang) {
    static const std::map<std::string, std::string> extra = {
        {"en", ""},           {"de", "äöüß"},    {"fr", "àâæçéèêëîïôœùûüÿ"},
        {"nl", "áéèëíïóöúü"}, {"no", "æøåéèóô"}, {"da", "æøåé"},
        {"sv", "åäöé"},
    };
    std::set<std::string> out = charsOf("abcdefghijklmnopqrstuvwxyz" + extra.at(lang));
    if (const auto* table = orv::letterWeights(lang))
        for (const auto& entry : *table)
            out.insert(std::string(entry.letter));
    return out;
}

TEST(PuzzleWords, ArcadeOrderHoldsDistinctPlainKeys) {
    const auto keys = arcadeKeys();
    ASSERT_EQ(keys.size(), 364u);
    std::set<std::string> seen;
    for (const auto& key : keys) {
        EXPECT_TRUE(seen.insert(key).second) << "listed twice: " << key;
        EXPECT_FALSE(key.empty());
        for (char c : key)
            EXPECT_TRUE(c >= 'a' && c <= 'z') << "key '" << key << "'";
    }
}

class WordTable : public ::testing::TestWithParam<std::string> {};

TEST_P(WordTable, EveryKeyHasAFittingAnswerAndFullFillers) {
    const std::string lang = GetParam();
    const Json table = readJson(kContentDir + "names/" + lang + ".json");
    ASSERT_TRUE(table.is_object()) << lang << ".json is not a JSON object";
    const auto letters = alphabet(lang);
    const auto fillers = drawable(lang);
    ASSERT_FALSE(fillers.empty());

    for (const auto& key : arcadeKeys()) {
        SCOPED_TRACE(lang + " " + key);
        ASSERT_TRUE(table.contains(key) && table[key].contains("word") &&
                    table[key].contains("letters"));
        const std::string word = table[key]["word"].get<std::string>();
        const std::string filler = table[key]["letters"].get<std::string>();

        // The 14-tile keyboard must hold the whole answer.
        EXPECT_FALSE(word.empty());
        EXPECT_LE(orv::utf8Length(word), 14u) << word;
        // A space only between two parts of an answer.
        EXPECT_NE(word.front(), ' ');
        EXPECT_NE(word.back(), ' ');
        EXPECT_EQ(word.find("  "), std::string::npos);
        for (const auto& c : orv::utf8Chars(word))
            EXPECT_TRUE(c == " " || letters.count(c)) << "'" << c << "' in " << word;

        EXPECT_GT(filler.size(), 11u);
        EXPECT_EQ(orv::utf8Length(filler), 20u) << filler;
        for (const auto& c : orv::utf8Chars(filler))
            EXPECT_TRUE(fillers.count(c)) << "'" << c << "' in " << filler;
    }
}

INSTANTIATE_TEST_SUITE_P(AllLanguages, WordTable,
                         ::testing::Values("en", "de", "fr", "nl", "no", "da", "sv"),
                         [](const auto& p) { return p.param; });

// The test build's generator keeps its own Danish weights.
TEST(RandomLetters, DanishDrawsNeverHoldQWXYZ) {
    const std::set<std::string> banned = {"q", "w", "x", "y", "z"};
    orv::resetRandomLettersCounter();
    for (int second = 0; second < 200; ++second) {
        orv::setEpochSeconds(1600000000 + second);
        const auto drawn = orv::getRandomLetters("da");
        ASSERT_TRUE(drawn);
        EXPECT_EQ(orv::utf8Length(*drawn), 20u);
        for (const auto& c : orv::utf8Chars(*drawn))
            EXPECT_FALSE(banned.count(c)) << *drawn;
    }
}

// Drawing the whole pool gives back every letter exactly as often as its weight.
TEST(RandomLetters, WholePoolMatchesTheWeights) {
    for (const std::string lang : {"en", "fr", "nl", "pt", "it", "es", "de", "da", "no", "sv"}) {
        SCOPED_TRACE(lang);
        const auto* table = orv::letterWeights(lang);
        ASSERT_NE(table, nullptr);
        int total = 0;
        std::map<std::string, int> want;
        for (const auto& [letter, weight] : *table) {
            total += weight;
            if (weight > 0) want[std::string(letter)] = weight;
        }
        const auto all = orv::getRandomLetters(total, lang);
        ASSERT_TRUE(all);
        std::map<std::string, int> got;
        for (const auto& c : orv::utf8Chars(*all))
            ++got[c];
        EXPECT_EQ(got, want);
        EXPECT_FALSE(orv::getRandomLetters(total + 1, lang)) << "more letters than the pool holds";
    }
    EXPECT_EQ(orv::letterWeights("xx"), nullptr);
    EXPECT_FALSE(orv::getRandomLetters("xx"));
}

TEST(RandomLetters, SameClockAndCounterGiveTheSameLetters) {
    auto run = [] {
        orv::resetRandomLettersCounter();
        std::vector<std::string> out;
        for (int i = 0; i < 30; ++i) {
            orv::setEpochSeconds(1650000000 + i);
            out.push_back(orv::getRandomLetters("sv").value_or(""));
        }
        return out;
    };
    const auto first = run();
    EXPECT_EQ(first, run());
    // A second apart, the draws differ: the generator run gets varied fillers.
    EXPECT_GT(std::set<std::string>(first.begin(), first.end()).size(), 20u);
}

} // namespace
