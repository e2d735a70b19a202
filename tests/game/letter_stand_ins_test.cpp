// What a key on the computer's keyboard stands for in each language: the
// plain letter reaches the language's own accented letters first.
#include "game/letter_stand_ins.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace orv {
namespace {

TEST(LetterStandIns, EachLanguageReadsThePlainKeyAsItsOwnLettersFirst) {
    struct Case {
        const char* language;
        const char* key;
        std::vector<std::string> first; // the leading letters, in order
    };
    const Case cases[] = {
        {"fr", "e", {"é", "è", "ê", "ë"}},
        {"fr", "a", {"à", "â"}},
        {"fr", "c", {"ç"}},
        {"fr", "o", {"ô", "œ"}},
        {"fr", "i", {"î", "ï"}},
        {"fr", "U", {"ù", "û", "ü"}},
        {"de", "a", {"ä"}},
        {"de", "o", {"ö"}},
        {"de", "u", {"ü"}},
        {"de", "s", {"ß"}},
        {"nl", "e", {"ë", "é"}},
        {"nl", "i", {"ï"}},
        {"no", "a", {"å", "æ"}},
        {"no", "o", {"ø"}},
        {"da", "a", {"å", "æ"}},
        {"da", "o", {"ø"}},
        {"sv", "a", {"ä", "å"}},
        {"sv", "o", {"ö"}},
        {"sv", "e", {"é"}},
        {"en", "e", {"é"}},
        {"en", "o", {"ö", "ø"}},
    };
    for (const Case& c : cases) {
        const auto got = lettersTypedAs(c.language, c.key);
        ASSERT_GE(got.size(), c.first.size()) << c.language << " " << c.key;
        EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + c.first.size()), c.first)
            << c.language << " " << c.key;
    }
    // Every language reaches every accented letter the game's words hold,
    // so a borrowed word (the Swedish idé) can be typed too.
    for (const char* code : {"en", "de", "fr", "nl", "no", "da", "sv"}) {
        auto has = [&](const char* key, const std::string& letter) {
            const auto got = lettersTypedAs(code, key);
            return std::find(got.begin(), got.end(), letter) != got.end();
        };
        EXPECT_TRUE(has("e", "é") && has("a", "å") && has("a", "æ") && has("o", "ø") &&
                    has("o", "œ") && has("c", "ç") && has("s", "ß"))
            << code;
        EXPECT_TRUE(lettersTypedAs(code, "t").empty()) << code;
        EXPECT_TRUE(lettersTypedAs(code, "é").empty()) << code << ": an accented key is itself";
    }
}

} // namespace
} // namespace orv
