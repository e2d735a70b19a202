// The shipped catalogues: every language has every key of the English one,
// and keeps the placeholders the English text carries.
#include "content/lang.h"
#include "tests/platform/pattern.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <set>

namespace orv {
namespace {

// A file that cannot be opened gives null, while one that opens but does not parse gives a
// discarded value, because exceptions are switched off. The tests rely on the difference: null for
// English skips them, while a discarded value fails their object checks.
nlohmann::json loadCatalogue(const std::string& code) {
    std::ifstream in(std::filesystem::path(ORVINDA_SOURCE_DIR) / "resources" / "lang" /
                     (code + ".json"));
    if (!in) return nullptr;
    return nlohmann::json::parse(in, nullptr, false);
}

// Each match is kept whole, with both of its X's: "XNUMX of 5" gives {"XNUMX"}. Digits or small
// letters between the X's do not match.
std::multiset<std::string> placeholders(const std::string& text) {
    std::multiset<std::string> out;
    for (const auto& m : orv::testing::allMatches(text, "X[A-Z]+X"))
        out.insert(m[0]);
    return out;
}

TEST(LangCatalogue, EnglishHasTheFixedTexts) {
    const auto en = loadCatalogue("en");
    if (en.is_null()) GTEST_SKIP() << "catalogues not written yet";
    ASSERT_TRUE(en.is_object());
    const std::vector<std::pair<const char*, const char*>> fixed = {
        {"title", "Orvinda"},
        {"level", "LEVEL"},
        {"info_headline", "How to play!"},
        {"wintext_1", "Great!"},
        {"wintext_10", "Excellent!"},
        {"wintext_long_4", "Correctamundo!"},
        {"wintext_long_10", "That's how you do it!"},
        {"win_nextwordbutton", "Next word!"},
        {"word_wrong", "Wrong!"},
        {"word_correct", "Correct!"},
        {"completed_category_headline", "Category completed!"},
        {"completed_category_resetbutton", "Restart category"}};
    for (const auto& [key, text] : fixed) {
        // Reading an absent key of a const json object is undefined behaviour, so presence has to
        // be settled before the comparison.
        ASSERT_TRUE(en.contains(key)) << key;
        EXPECT_EQ(en[key], text) << key;
    }
}

TEST(LangCatalogue, EveryLanguageHasEveryKeyAndPlaceholder) {
    const auto en = loadCatalogue("en");
    if (en.is_null()) GTEST_SKIP() << "catalogues not written yet";
    for (const std::string& code : languageList) {
        const auto cat = loadCatalogue(code);
        ASSERT_TRUE(cat.is_object()) << code << ".json is missing or malformed";
        for (const auto& [key, text] : en.items()) {
            ASSERT_TRUE(text.is_string()) << "en " << key;
            if (!cat.contains(key)) {
                // Recorded without leaving the test, so one run can list several missing keys; the
                // ASSERT lines end it at once.
                ADD_FAILURE() << code << " lacks " << key;
                continue;
            }
            ASSERT_TRUE(cat[key].is_string()) << code << " " << key;
            const auto want = placeholders(text.get<std::string>());
            const auto got = placeholders(cat[key].get<std::string>());
            // Only presence counts, not position, so a translation is free to put a placeholder
            // elsewhere in its sentence.
            for (const std::string& p : want)
                EXPECT_TRUE(got.contains(p)) << code << " " << key << " lost " << p;
        }
    }
}

} // namespace
} // namespace orv
