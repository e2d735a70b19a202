// The filler letters of the shipped word tables: drawn by the letter
// frequencies of everyday text, with every letter the answers use among them.
#include "platform/base/utf8.h"
#include "tools/letters/filler_letters.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <string>

namespace {

using orv::letters::FillerDrawer;
using orv::letters::fillerFrequencies;

struct LanguageCase {
    std::string code;
    std::string accented; // letters with a diacritic that the answers use
    std::string common;   // its most frequent letter in prose
};

const LanguageCase kCases[] = {
    {"en", "", "e"},     {"de", "äöüß", "e"}, {"fr", "àâçèéêëîïôùûœ", "e"}, {"nl", "ëï", "e"},
    {"no", "æøåé", "e"}, {"da", "æøåé", "e"}, {"sv", "åäöé", "e"},
};

void PrintTo(const LanguageCase& c, std::ostream* os) {
    *os << c.code;
}

class FillerDrawing : public ::testing::TestWithParam<LanguageCase> {};

// A long draw gives every letter of the table about its share, the common
// letter most of all, and the accented letters of the answers turn up.
TEST_P(FillerDrawing, FollowsTheLanguagesFrequencies) {
    const LanguageCase& c = GetParam();
    const auto* table = fillerFrequencies(c.code);
    ASSERT_NE(table, nullptr);
    double total = 0;
    std::map<std::string, double> share;
    for (const auto& f : *table) {
        total += f.percent;
        share[std::string(f.letter)] = f.percent;
    }
    EXPECT_NEAR(total, 100, 3);
    for (const auto& a : orv::utf8Chars(c.accented))
        EXPECT_GT(share[a], 0) << a;

    auto drawer = FillerDrawer::forLanguage(c.code, 7);
    ASSERT_TRUE(drawer);
    constexpr int kDraws = 200000;
    std::map<std::string, int> got;
    for (const auto& ch : orv::utf8Chars(drawer->draw(kDraws)))
        ++got[ch];
    for (const auto& [letter, percent] : share) {
        const double seen = 100.0 * got[letter] / kDraws;
        EXPECT_NEAR(seen, 100 * percent / total, 0.15 + 0.05 * percent) << letter;
        if (percent > 0) {
            EXPECT_GT(got[letter], 0) << letter;
        }
    }
    for (const auto& [letter, n] : got)
        EXPECT_TRUE(share.count(letter)) << letter;
    const auto top = std::max_element(share.begin(), share.end(),
                                      [](auto& a, auto& b) { return a.second < b.second; });
    EXPECT_EQ(top->first, c.common);
}

// The same seed draws the same letters; another seed others.
TEST_P(FillerDrawing, IsRepeatableFromItsSeed) {
    auto a = FillerDrawer::forLanguage(GetParam().code, 42);
    auto b = FillerDrawer::forLanguage(GetParam().code, 42);
    auto c = FillerDrawer::forLanguage(GetParam().code, 43);
    ASSERT_TRUE(a && b && c);
    const std::string first = a->draw(200);
    EXPECT_EQ(orv::utf8Length(first), 200u);
    EXPECT_EQ(first, b->draw(200));
    EXPECT_NE(first, c->draw(200));
}

// In the shipped tables no answer letter is missing from the fillers, and
// the letter E is about as common among fillers as among answers.
TEST_P(FillerDrawing, ShippedFillersHoldEveryAnswerLetter) {
    const std::string dir = std::string(ORVINDA_SOURCE_DIR) + "/resources/content/";
    std::ifstream names(dir + "names/" + GetParam().code + ".json");
    std::ifstream masterIn(dir + "master.json");
    const auto table = nlohmann::json::parse(names, nullptr, false);
    const auto master = nlohmann::json::parse(masterIn, nullptr, false);
    ASSERT_TRUE(table.is_object() && master.is_object());
    std::map<std::string, int> answer, filler;
    int answerTotal = 0, fillerTotal = 0;
    for (const auto& key : master["arcade"]) {
        const auto& rec = table[key.get<std::string>()];
        for (const auto& ch : orv::utf8Chars(rec["word"].get<std::string>()))
            if (ch != " ") ++answer[ch], ++answerTotal;
        for (const auto& ch : orv::utf8Chars(rec["letters"].get<std::string>()))
            ++filler[ch], ++fillerTotal;
    }
    for (const auto& [letter, n] : answer)
        EXPECT_GT(filler[letter], 0) << letter;
    // Nor is any filler a letter that no answer uses: its tile would give
    // itself away as never part of an answer.
    for (const auto& [letter, n] : filler)
        EXPECT_GT(answer[letter], 0) << letter << " is a filler " << n << " times";
    const double e = 100.0 * filler["e"] / fillerTotal, ea = 100.0 * answer["e"] / answerTotal;
    EXPECT_NEAR(e, ea, ea * 0.6) << "E among fillers " << e << " %, among answers " << ea << " %";
}

// Drawn from a set of letters, the drawer gives only those, each at its
// share among them; a set that leaves no letter of the table gives none.
TEST_P(FillerDrawing, DrawsOnlyTheLettersItIsGiven) {
    const std::set<std::string> only = {"e", "s", "t", GetParam().common};
    auto drawer = FillerDrawer::forLanguage(GetParam().code, 9, only);
    ASSERT_TRUE(drawer);
    std::map<std::string, int> got;
    for (const auto& ch : orv::utf8Chars(drawer->draw(20000)))
        ++got[ch];
    for (const auto& [letter, n] : got)
        EXPECT_TRUE(only.count(letter)) << letter;
    EXPECT_EQ(got.size(), 3u);
    EXPECT_GT(got["e"], got["t"]);
    EXPECT_FALSE(FillerDrawer::forLanguage(GetParam().code, 9, {"#", "1"}));
}

INSTANTIATE_TEST_SUITE_P(Languages, FillerDrawing, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return p.param.code; });

TEST(FillerDrawing, UnknownLanguageHasNoTable) {
    EXPECT_EQ(fillerFrequencies("pt"), nullptr);
    EXPECT_FALSE(FillerDrawer::forLanguage("xx", 1));
}

} // namespace
