// The promotion texts as the Android side reads them: one byte a character.
#include "promo/android_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orv {
namespace {

TEST(AndroidTextTest, UTF8BecomesOneBytePerCharacter) {
    struct Case {
        std::string in, out;
    };
    const std::vector<Case> cases = {
        {"plain", "plain"},
        {"Bilderr\xC3\xA4tsel", "Bilderr\xE4tsel"}, // a code point below 255 is one byte
        {"\xC3\xBF", ""},                           // 255 and above are dropped
        {"a\xE2\x82\xAC"
         "b",
         "ab"},                         // the euro sign
        {"\xF0\x9F\x98\x80!", "!"},     // an emoji
        {"x\x80y\xFEz", "x\x80y\xFEz"}, // stray bytes pass through
    };
    for (const Case& c : cases)
        EXPECT_EQ(promo::toOneBytePerChar(c.in), c.out) << c.in;
    EXPECT_EQ(promo::moreAppsText("Bilderr\xC3\xA4tsel \xE2\x82\xAC", true),
              "Bilderr\xC3\xA4tsel ");
    EXPECT_EQ(promo::moreAppsText("\xE2\x82\xAC", false), "\xE2\x82\xAC");
}

} // namespace
} // namespace orv
