// The lookups the remote files share: pairs, links, numbers, frequencies.
#include "promo/remote_json.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace orv::promo {
namespace {

TEST(RemoteJson, PairsAreLookedUpFromTheMostToTheLeastSpecificKey) {
    const json all = {
        {"promopairs", {{"q27_full_de", "1"}, {"q27_full", "2"}, {"q27_de", "3"}, {"q27", "4"}}}};
    // All four keys fit German, and the one with both full and the language wins.
    EXPECT_EQ(pairLookup(all, "promopairs", "q27", "de"), "1");
    EXPECT_EQ(pairLookup(all, "promopairs", "q27", "fr"), "2");
    // q27_full holds a number here, so the search passes over it and goes on to another key
    // instead of giving up.
    const json partial = {{"promopairs", {{"q27_de", "3"}, {"q27", "4"}, {"q27_full", 5}}}};
    EXPECT_EQ(pairLookup(partial, "promopairs", "q27", "de"), "3"); // a number is no id
    EXPECT_EQ(pairLookup(partial, "promopairs", "q27", "fr"), "4");
    EXPECT_EQ(pairLookup(json::object(), "promopairs", "q27", "en"), std::nullopt);
    EXPECT_EQ(pairLookup({{"promopairs", "q27"}}, "promopairs", "q27", "en"), std::nullopt);
}

TEST(RemoteJson, LinksFollowThePlatformsOrder) {
    const json entry = {{"link_en", "ios-en"}, {"link_de", "ios-de"}, {"androidLink", "and"}};
    EXPECT_EQ(promoLink(entry, false, "de"), "ios-de");
    EXPECT_EQ(promoLink(entry, false, "fr"), "ios-en");
    // With the Android flag set, androidLink wins even over a link in the player's language;
    // without one, English is used.
    EXPECT_EQ(promoLink(entry, true, "de"), "and");
    EXPECT_EQ(promoLink({{"link_en", "ios-en"}}, true, "de"), "ios-en");
    // English is the only fallback: a German link is not offered to a French player.
    EXPECT_EQ(promoLink({{"link_de", "x"}}, false, "fr"), std::nullopt);
}

TEST(RemoteJson, ANumberFieldThatIsNoNumberCountsAsAbsent) {
    const json e = {{"a", 3},    {"b", "3"},   {"c", " 2.5 "}, {"d", "3x"},  {"e", ""},
                    {"f", true}, {"g", "nan"}, {"h", "1e999"}, {"i", {1, 2}}};
    EXPECT_EQ(numberField(e, "a"), 3);
    EXPECT_EQ(numberField(e, "b"), 3);
    EXPECT_EQ(numberField(e, "c"), 2.5);
    // Text must be a number to its end, apart from blanks around it, and finite: "3x" has a rest,
    // "nan" is no number and "1e999" overflows a double.
    for (const char* k : {"d", "e", "f", "g", "h", "i", "missing"})
        EXPECT_EQ(numberField(e, k), std::nullopt) << k;
    // Repeats divide by the frequency: none below 1.
    for (const json& f : {json(0), json(-2), json("0.5"), json("often")})
        EXPECT_EQ(frequencyOf({{"frequency", f}}), std::nullopt) << f;
    EXPECT_EQ(frequencyOf({{"frequency", "3"}}), 3);
    // A fraction is cut, not rounded: 2.7 gives 2.
    EXPECT_EQ(frequencyOf({{"frequency", 2.7}}), 2);
}

} // namespace
} // namespace orv::promo
