// The generators' text: word-table entries with fresh filler letters and
// credits entries, ready to paste into the tables.
#include "content/random_letters.h"
#include "platform/base/utf8.h"
#include "tests/content/tools_fixture.h"
#include "tests/platform/pattern.h"

#include <set>

namespace orv::testing {
namespace {

using Generators = ToolsTest;

// The entries of a word-table text as (key, word, letters).
std::vector<std::array<std::string, 3>> entriesOf(const std::string& text) {
    // An entry that strays from this exact layout, or whose key holds anything but a to z, is left
    // out without an error, so callers check the count before they index.
    std::vector<std::array<std::string, 3>> out;
    for (const auto& m : allMatches(
             text,
             "\n\t([a-z]+) = \\{\n\t\tword = \"([^\"]*)\",\n\t\tletters = \"([^\"]*)\",\n\t\\},\n"))
        out.push_back({m[1], m[2], m[3]});
    return out;
}

// Letters of weight zero stay out of the allowed set, so one of them among the fillers fails. The
// table pointer is dereferenced unchecked, so `lang` must have a weight table.
void expectFillersOf(const std::string& lang, const std::string& letters) {
    std::set<std::string> table;
    for (const auto& [letter, weight] : *letterWeights(lang))
        if (weight > 0) table.insert(std::string(letter));
    // Counted in characters, not bytes: an å is one of the 20.
    const auto chars = utf8Chars(letters);
    EXPECT_EQ(chars.size(), 20u) << letters;
    for (const auto& c : chars)
        EXPECT_TRUE(table.count(c)) << lang << ": " << c;
}

TEST_F(Generators, LanguageTableTakesEachPositionBothListsHave) {
    // Three keys meet two words, so the pairing stops at the shorter list: sun/sol and cat/kat
    // come out and dog is dropped.
    const ToolReport r =
        generateContentFileLang(console, "da", {"sun", "cat", "dog"}, {"sol", "kat"});
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix check.
    ASSERT_EQ(r.text.rfind("\ncontentNames[\"da\"] = {\n\n\tsun = {", 0), 0u) << r.text;
    EXPECT_EQ(r.text.substr(r.text.size() - 3), "\n\n}");
    const auto entries = entriesOf(r.text);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0][0], "sun");
    EXPECT_EQ(entries[0][1], "sol");
    EXPECT_EQ(entries[1][0], "cat");
    EXPECT_EQ(entries[1][1], "kat");
    for (const auto& e : entries)
        expectFillersOf("da", e[2]);
    EXPECT_EQ(console.text, r.text);
    // The file holds the printed text plus one closing line feed.
    EXPECT_EQ(debugFile(), r.text + "\n");
}

TEST_F(Generators, EnglishTableUsesKeysAsWordsAndGoesToTheFileOnly) {
    rules.categories = {"arcade", "extra"};
    content.master["arcade"] = {"sun", "cat"};
    content.master["extra"] = {"dog"};
    // The language given here picks only the filler letters; the table is still headed "en" and
    // each word is its own key.
    const ToolReport r = generateContentFile(rules, content, "fr");
    EXPECT_EQ(r.text.rfind("\ncontentNames[\"en\"] = {\n\n\t-- ARCADE\n\tsun = {", 0), 0u)
        << r.text;
    EXPECT_NE(r.text.find("\n\t-- EXTRA\n\tdog = {"), std::string::npos) << r.text;
    const auto entries = entriesOf(r.text);
    ASSERT_EQ(entries.size(), 3u);
    for (const auto& e : entries) {
        EXPECT_EQ(e[0], e[1]);
        expectFillersOf("fr", e[2]);
    }
    EXPECT_TRUE(console.text.empty());
    EXPECT_EQ(debugFile(), r.text + "\n");
}

TEST_F(Generators, CreditLinesBecomeEntriesWithTheirNamesAsGiven) {
    content.master["arcade"] = {"sun", "nocredits"};
    // The names test what must pass through untouched: a trailing space, an underscore with a dot
    // and digit, a single letter. The "x" beside each shows up nowhere in the expected text, and
    // neither does nocredits, which has no credits.
    content.credits["sun"] = {
        {"sun", "x"}, {"sun with face ", "x"}, {"sunny_day.2", "x"}, {"d", "x"}};
    const ToolReport r = generateCreditsFile(console, rules, content);
    const std::string site = "', site = 'Noto Emoji' },";
    EXPECT_EQ(r.text,
              reportOf({kRule, "CREDITS FILE: ", kUnder, "",
                        "sun = { [1] = { name = 'sun" + site + "   [2] = { name = 'sun with face " +
                            site + "   [3] = { name = 'sunny_day.2" + site +
                            "   [4] = { name = 'd" + site + "},",
                        kRule}));
}

TEST_F(Generators, SourceListsComeFromTheTablesAndTheToolsWordFile) {
    std::vector<std::string> keys;
    // Ten more than the list takes: of k0 to k159 the first 150 stay, so index 149 holds the last
    // pair, k149 and ord149.
    for (int i = 0; i < 160; ++i) {
        keys.push_back("k" + std::to_string(i));
        content.names["sv"][keys.back()] = {"ord" + std::to_string(i), "x"};
    }
    content.master["arcade"] = keys;
    const GeneratorSources s = generatorSources(rules, content);
    const WordList* sv = s.listFor("sv");
    ASSERT_TRUE(sv);
    ASSERT_EQ(sv->keys.size(), 150u);
    EXPECT_EQ(sv->keys[149], "k149");
    EXPECT_EQ(sv->words[149], "ord149");
    // The test puts no words for these three into the content tables, so their 53 pairs have to
    // come from the other source.
    for (const char* code : {"pt", "it", "es"}) {
        const WordList* list = s.listFor(code);
        ASSERT_TRUE(list) << code;
        EXPECT_EQ(list->words.size(), 53u) << code;
        EXPECT_EQ(list->keys.size(), 53u) << code;
    }
}

} // namespace
} // namespace orv::testing
