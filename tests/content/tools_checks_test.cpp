// The content checks on small hand-made tables, compared line by line with
// the reports the content makers read.
#include "tests/content/tools_fixture.h"

namespace orv::testing {
namespace {

using Checks = ToolsTest;

TEST_F(Checks, ContentReportNamesLongMissingAndShortRecords) {
    content.master["arcade"] = {"fridge", "appliances", "ghost", "accented", "short"};
    auto& fr = content.names["fr"];
    const std::string fill(20, 'e');
    fr["fridge"] = {"réfrigérateurs", fill};      // 14 characters in 16 bytes: fits
    fr["appliances"] = {"électroménagers", fill}; // 15 characters: too long
    fr["accented"] = {"pomme", "abcdefghiéj"};    // 11 letters, 12 bytes: enough
    fr["short"] = {"chat", "abcdefghijk"};        // 11 bytes: too few
    // "ghost" has no record at all.

    const ToolReport r = checkContent(console, rules, content, "fr");

    EXPECT_EQ(r.text, reportOf({kRule,
                                "Debug report: fr",
                                kUnder,
                                "",
                                "CATEGORY: arcade",
                                "",
                                "électroménagers",
                                "******* PROBLEM FOUND *******",
                                "",
                                "Missing words:",
                                "appliances",
                                "ghost",
                                "",
                                "Words with not enough letters:",
                                "ghost",
                                "short",
                                "",
                                "Content: 3/5 (Letter combos: 3/5)",
                                "Problems found: 4",
                                kUnder,
                                "",
                                kRule}));
    EXPECT_EQ(r.problems, 4);
    EXPECT_EQ(console.text, r.text);
    EXPECT_EQ(debugFile(), r.text + "\n");
}

TEST_F(Checks, ALongWordIsNeverHiddenByTheCountLine) {
    // One word too long and one missing: the count line must still show that
    // words are missing (a long word is no content).
    content.master["arcade"] = {"a", "b"};
    content.names["fr"]["a"] = {"électroménagers", std::string(20, 'e')};
    const ToolReport r = checkContent(console, rules, content, "fr");
    EXPECT_NE(r.text.find("\nMissing words:\na\nb\n"), std::string::npos) << r.text;
    EXPECT_NE(r.text.find("\nContent: 0/2 (Letter combos: 1/2)"), std::string::npos) << r.text;
}

TEST_F(Checks, AKeyListedTwiceIsReportedOnceUnderTheSecondCategory) {
    rules.categories = {"arcade", "extra"};
    content.master["arcade"] = {"sun", "cat"};
    content.master["extra"] = {"dog", "sun"};
    const ToolReport r = checkForDoubles(console, rules, content);
    EXPECT_EQ(r.text, reportOf({kRule, "Doubles: ", kUnder, "", "Category: arcade", "",
                                "Category: extra", "DOUBLE FOUND: sun", "", kRule}));
    EXPECT_EQ(r.problems, 1);
}

TEST_F(Checks, PhotoAndCreditReportsListWhatIsMissing) {
    content.master["arcade"] = {"sun", "nokey"};
    content.credits["sun"] = {{"a", "s"}, {"b", "s"}, {"c", "s"}, {"d", "s"}};
    content.credits["nokey"] = {{"a", "s"}, {"b", "s"}, {"c", ""}, {"d", "s"}};
    const size_t onStage = stage().numChildren();

    const ToolReport images = checkImages(console, rules, content);
    EXPECT_EQ(images.text,
              reportOf({kRule, "Image report: ", kUnder, "", "Category: arcade", "4/8 files found!",
                        "Missing:", "nokey_1, nokey_2, nokey_3, nokey_4, ", "", kRule}));
    const ToolReport credits = checkCredits(console, rules, content);
    EXPECT_EQ(credits.text, reportOf({kRule, "Credits: ", kUnder, "", "Category: arcade",
                                      "7/8 files found!", "Missing:", "nokey_3, ", "", kRule}));
    EXPECT_EQ(images.problems, 4);
    EXPECT_EQ(credits.problems, 1);
    // The probe pictures do not stay on the screen.
    EXPECT_EQ(stage().numChildren(), onStage);
}

TEST_F(Checks, TextKeysMissingFromALanguageAreListed) {
    Lang lang;
    for (const auto& code : languageList)
        lang.languages[code] = {{"a", "1"}, {"b", "2"}, {"c", "3"}};
    lang.languages["de"] = {{"a", "1"}};
    const ToolReport r = testTextKeys(console, lang);
    std::vector<std::string> lines = {kRule, "TEXTKEYS: ", kUnder, ""};
    for (const auto& code : languageList) {
        const bool de = code == "de";
        for (const std::string& l : {code + ": ", std::string(de ? "Problems: 2" : "Problems: 0"),
                                     std::string(de ? "b, c, " : ""), std::string()})
            lines.push_back(l);
    }
    lines.push_back(kRule);
    EXPECT_EQ(r.text, reportOf(lines));
    EXPECT_EQ(r.problems, 2);
}

TEST_F(Checks, CaptionsThatHoldAnAnswerInAnyLanguageAreReported) {
    content.master["arcade"] = {"sun", "cat", "fish"};
    const Credit maker{"Google Inc.", "Noto Emoji"};
    content.credits["sun"] = {maker, {"sunflower", "Noto Emoji"}, maker, maker};
    content.credits["cat"] = {maker, maker, maker, {"Katze", "Noto Emoji"}};
    content.credits["fish"] = {{"Catfish", "Noto Emoji"}, maker, maker, maker};
    content.names["en"]["sun"] = {"sun", ""};
    content.names["en"]["cat"] = {"cat", ""};
    content.names["de"]["cat"] = {"katze", ""};
    content.names["en"]["fish"] = {"fish", ""};
    // "sunflower" and "Catfish" only hold the answers inside longer words.
    const ToolReport r = checkCaptions(console, rules, content);
    EXPECT_EQ(r.text, reportOf({kRule, "Captions: ", kUnder, "", "Category: arcade",
                                "ANSWER IN CAPTION: cat_4 (de: katze)", "",
                                "Captions holding an answer: 1", kRule}));
    EXPECT_EQ(r.problems, 1);
}

TEST_F(Checks, APictureThatAnotherPuzzleHasByteForByteIsReported) {
    const auto res = root / "res";
    setDirectories({res, root, root / "tmp"});
    content.master["arcade"] = {"sun", "moon", "star"};
    auto put = [&](const std::string& key, int n, const std::string& bytes) {
        const auto dir = res / "content" / "arcade" / key;
        std::filesystem::create_directories(dir);
        std::ofstream(dir / (std::to_string(n) + ".jpg"), std::ios::binary) << bytes;
    };
    for (int n = 1; n <= 4; ++n) {
        put("sun", n, "sun" + std::to_string(n));
        put("moon", n, "moon" + std::to_string(n));
        put("star", n, n <= 2 ? "same within star" : "star" + std::to_string(n));
    }
    put("moon", 3, "sun2"); // copied from another puzzle
    const ToolReport r = checkPictureCopies(console, rules, content);
    EXPECT_EQ(r.text, reportOf({kRule, "Picture copies: ", kUnder, "",
                                "SAME PICTURE: sun_2, moon_3", "Copied pictures: 1", kRule}));
    EXPECT_EQ(r.problems, 1);
}

TEST_F(Checks, AnAnswerLetterThatNoKeyboardShowsAsFillerIsReported) {
    content.master["arcade"] = {"street", "sun"};
    for (const auto& code : languageList) {
        content.names[code]["street"] = {"ab", "abcdefghijklmnopqrst"};
        content.names[code]["sun"] = {"cd", "abcdefghijklmnopqrst"};
    }
    // German: "ß" stands only past the tiles the keyboard shows (12 fillers).
    content.names["de"]["street"] = {"straße", "abcdefghijklmnopqrst"};
    content.names["de"]["sun"] = {"sonne", "tonxyzqrstuvwßab"};
    const ToolReport r = checkFillerLetters(console, rules, content);
    std::vector<std::string> lines = {kRule, "Filler letters: ", kUnder, ""};
    for (const auto& code : languageList) {
        const bool de = code == "de";
        for (const std::string& l :
             {code + ": ",
              std::string(de ? "Never among the fillers: 1" : "Never among the fillers: 0"),
              std::string(de ? "ß, " : ""), std::string()})
            lines.push_back(l);
    }
    lines.push_back(kRule);
    EXPECT_EQ(r.text, reportOf(lines));
    EXPECT_EQ(r.problems, 1);
}

} // namespace
} // namespace orv::testing
