// The content checks on small hand-made tables, compared line by line with
// the reports the content makers read.
#include "tests/content/tools_fixture.h"

#include <algorithm>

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

TEST_F(Checks, CaptionsAreReadInEachLanguagesWords) {
    content.master["arcade"] = {"copy", "plain"};
    const Credit adapted{"Google Inc.", "Noto Emoji", true};
    content.credits["copy"] = {adapted, adapted, adapted, adapted};
    const Credit asIs{"Google Inc.", "Noto Emoji"};
    content.credits["plain"] = {asIs, asIs, asIs, asIs};
    content.names["fr"]["copy"] = {"adaptation", ""};
    content.names["fr"]["plain"] = {"adaptation", ""};
    content.names["de"]["copy"] = {"adaptation", ""};
    Lang lang;
    for (const auto& code : languageList)
        lang.languages[code] = {{"photo_adapted_from", "bearbeitet nach"}};
    lang.languages["fr"] = {{"photo_adapted_from", "adaptation de"}};
    // Only the French caption of an adapted picture holds the French answer.
    const ToolReport r = checkCaptions(console, rules, content, &lang);
    EXPECT_EQ(r.problems, 4) << r.text;
    for (int n = 1; n <= 4; ++n)
        EXPECT_NE(r.text.find("ANSWER IN CAPTION: copy_" + std::to_string(n) + " (fr: adaptation)"),
                  std::string::npos)
            << r.text;
    EXPECT_EQ(checkCaptions(console, rules, content).problems, 0);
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

// Per language: the answers with their filler letters, and what the check
// must find both ways (answer letters never shown as fillers, shown fillers
// that no answer uses).
struct FillerCase {
    std::string code;
    std::vector<std::pair<std::string, std::string>> words; // answer, fillers
    std::string never, foreign;
};

TEST_F(Checks, FillerLettersAreCheckedBothWaysInEveryLanguage) {
    const std::vector<FillerCase> cases = {
        // Every answer letter shown, every filler in some answer: clean.
        {"en", {{"ab", "cdcdcdcdcdcdcd"}, {"cd", "abababababab"}}, "", ""},
        // "ß" only past the tiles the keyboard shows (12 fillers): never.
        {"de", {{"straße", "traxtratßß"}, {"sonne", "ostranestrane"}}, "ß, ", "x, "},
        // "à" and "ç" on keyboards but in no answer; "é" answered and shown.
        {"fr", {{"été", "àçtetetetetet"}, {"tête", "êtététététété"}}, "", "à, ç, "},
        // Dutch "q" and "x" were such fillers.
        {"nl", {{"kaas", "qxkaaskaas"}, {"sak", "kasaksaksaksak"}}, "", "q, x, "},
        {"no", {{"by", "bybybybybybyby"}, {"yb", "bybybybybybyby"}}, "", ""},
        // A letter of an answer that no keyboard shows, with a foreign one.
        {"da", {{"sø", "sssssssssssq"}, {"ss", "sssssssssssss"}}, "ø, ", "q, "},
        {"sv", {{"ö", "öööööööööööööö"}}, "", ""},
    };
    content.master["arcade"] = {"w1", "w2"};
    std::vector<std::string> lines = {kRule, "Filler letters: ", kUnder, ""};
    int expected = 0;
    for (const auto& c : cases) {
        for (size_t i = 0; i < c.words.size(); ++i)
            content.names[c.code]["w" + std::to_string(i + 1)] = {c.words[i].first,
                                                                  c.words[i].second};
        // One ", " after each letter listed.
        const auto listed = [](const std::string& l) {
            return static_cast<int>(std::count(l.begin(), l.end(), ','));
        };
        const int never = listed(c.never), foreign = listed(c.foreign);
        for (const std::string& l :
             {c.code + ": ", "Never among the fillers: " + std::to_string(never), c.never,
              "Fillers no answer uses: " + std::to_string(foreign), c.foreign, std::string()})
            lines.push_back(l);
        expected += never + foreign;
    }
    lines.push_back(kRule);
    ASSERT_EQ(cases.size(), languageList.size());
    const ToolReport r = checkFillerLetters(console, rules, content);
    EXPECT_EQ(r.text, reportOf(lines));
    EXPECT_EQ(r.problems, expected);
    EXPECT_EQ(expected, 8);
}

// Recipes as the picture maker reads them: {category: {key: [recipe x 4]}}.
struct RecipeFixture {
    std::filesystem::path res;
    void write(const std::string& json) const {
        std::filesystem::create_directories(res / "content");
        std::ofstream(res / "content" / "pictures.json", std::ios::binary) << json;
    }
};

std::string fourOf(const std::vector<std::string>& emoji) {
    std::string out = "[";
    for (size_t i = 0; i < emoji.size(); ++i)
        out += (i ? ", " : "") + std::string("{\"emoji\": ") + emoji[i] + R"(, "bg": ["#ffffff"]})";
    return out + "]";
}

TEST_F(Checks, APictureThatAnotherPuzzleShowsByItsRecipeIsReported) {
    const RecipeFixture fx{root / "res"};
    setDirectories({fx.res, root, root / "tmp"});
    content.master["arcade"] = {"car", "police", "cake", "wish", "sun", "moon"};
    // car_4 is police_2 with another tint and a variation selector;
    // wish_2 is cake_4's scene in the other order; the sun and the moon
    // share an emoji only inside different scenes, and within one puzzle
    // the same emoji twice is no reuse.
    fx.write(
        std::string(R"({"arcade": {)") + R"("car": )" +
        fourOf({R"(["🚗"])", R"(["🚙"])", R"(["🏎"])", R"(["🚓"])"}) + ", " + R"("police": )" +
        fourOf({R"(["👮"])", R"(["🚓️"])", R"(["🚨"])", R"(["🚔"])"}) + ", " + R"("cake": )" +
        fourOf({R"(["🎂"])", R"(["🍰"])", R"(["🧁"])", R"(["🎂", "🕯️"])"}) + ", " +
        R"("wish": )" +
        fourOf({R"(["🌠"])", R"(["🕯", "🎂"])", R"(["⛲", "🪙"])", R"(["🙏", "⭐"])"}) + ", " +
        R"("sun": )" +
        fourOf({R"(["☀️"])", R"(["☀️", "⛱️"])", R"(["😎"])", R"(["😎", "😎", "😎"])"}) +
        ", " + R"("moon": )" + fourOf({R"(["🌕"])", R"(["🌙", "⭐", "☀"])", R"(["🌛"])", R"(["🌝"])"}) +
        "}}");
    const ToolReport r = checkPictureReuse(console, rules, content);
    EXPECT_EQ(r.text, reportOf({kRule, "Picture recipes: ", kUnder, "",
                                "SAME EMOJI: 🎂 🕯 (cake_4, wish_2)",
                                "SAME EMOJI: 🚓 (car_4, police_2)", "Reused pictures: 2", kRule}));
    EXPECT_EQ(r.problems, 2);

    // A different tint is still the same picture; a new emoji is not.
    fx.write(std::string(R"({"arcade": {"car": )") +
             fourOf({R"(["🚗"])", R"(["🚙"])", R"(["🏎"])", R"(["🚓"])"}) + R"(, "police": )" +
             fourOf({R"(["👮"])", R"(["🚓", "🚨"])", R"(["🚨"])", R"(["🚔"])"}) + "}}");
    EXPECT_EQ(checkPictureReuse(console, rules, content).problems, 0);
}

TEST_F(Checks, MissingOrBrokenRecipesFailThePictureCheck) {
    const RecipeFixture fx{root / "res"};
    setDirectories({fx.res, root, root / "tmp"});
    content.master["arcade"] = {"sun"};
    for (const char* broken : {"", "{\"arcade\": ", "[1, 2]"}) {
        if (*broken) fx.write(broken);
        const ToolReport r = checkPictureReuse(console, rules, content);
        EXPECT_EQ(r.text,
                  reportOf({kRule, "Picture recipes: ", kUnder, "",
                            "NO RECIPES: content/pictures.json", "Reused pictures: 1", kRule}))
            << broken;
        EXPECT_EQ(r.problems, 1);
    }
}

} // namespace
} // namespace orv::testing
