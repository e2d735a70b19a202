// The word tables are read from their files as the files say: the shipped
// tables exactly as a whole JSON document of each reads, and odd values
// (not strings, entries that are no objects, names given twice, nested
// lists) the way the game has always taken them.
#include "content/content.h"
#include "platform/base/files.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace orv {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// A document that does not parse comes back as a discarded value, not as an exception.
Json readJson(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Json::parse(in, nullptr, false);
}

// Applies the rule expected of the loader: a field that is absent or not a string reads as empty
// text.
std::string text(const Json& j, const char* key) {
    return j.contains(key) && j[key].is_string() ? j[key].get<std::string>() : std::string();
}

TEST(ContentLoading, ShippedTablesReadAsTheirDocumentsSay) {
    const fs::path content = fs::path(ORVINDA_TEST_RESOURCES) / "content";
    const Directories saved = directories();
    setDirectories({ORVINDA_TEST_RESOURCES, saved.documents, saved.temporary});
    WordContent loaded;
    const auto problem = loadContent(loaded);
    // Put back before the result is asserted, so a failed load cannot leave the changed
    // directories to later tests.
    setDirectories(saved);
    ASSERT_FALSE(problem) << *problem;

    const Json master = readJson(content / "master.json");
    for (const auto& [category, keys] : master.items())
        EXPECT_EQ(loaded.master.at(category), keys.get<std::vector<std::string>>());
    const Json credits = readJson(content / "credits.json");
    // Equal sizes, together with finding every key of the document below, rule out extra keys in
    // the loaded table.
    ASSERT_EQ(loaded.credits.size(), credits.size());
    for (const auto& [key, entries] : credits.items()) {
        const auto& got = loaded.credits.at(key);
        ASSERT_EQ(got.size(), entries.size()) << key;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].name, text(entries[i], "name")) << key;
            EXPECT_EQ(got[i].site, text(entries[i], "site")) << key;
            // value() falls back to false only when the field is absent; a field that is not a
            // boolean would throw, so this also holds the shipped file to real booleans.
            EXPECT_EQ(got[i].adapted, entries[i].value("adapted", false)) << key;
        }
    }
    for (const auto& code : contentLoadOrder) {
        const Json names = readJson(content / "names" / (code + ".json"));
        ASSERT_EQ(loaded.names.at(code).size(), names.size()) << code;
        for (const auto& [key, rec] : names.items()) {
            const WordRecord* got = loaded.record(code, key);
            // record() is used as a pointer that may be null, so it is checked before the fields
            // are read.
            ASSERT_TRUE(got) << code << " " << key;
            EXPECT_EQ(got->word, text(rec, "word"));
            EXPECT_EQ(got->letters, text(rec, "letters"));
        }
    }
}

class ContentFiles : public ::testing::Test {
protected:
    void SetUp() override {
        root =
            fs::temp_directory_path() / ("orv_content_" + std::to_string(std::random_device{}()));
        fs::create_directories(root / "res" / "content" / "names");
        saved = directories();
        setDirectories({root / "res", root / "docs", root / "tmp"});
        // "old" is given twice on purpose, and "arcade" mixes strings with a number and a list.
        write("master.json", R"({"arcade": ["a", 7, ["x"], "b"], "old": ["z"], "old": ["c"]})");
        write("credits.json",
              R"({"a": [{"name": "N", "site": 5, "adapted": true, "x": {"name": "no"}},
                                        "plain", ["name"], {"adapted": 1}],
                                  "b": "none", "c": [{"site": "S"}], "c": [{"site": "T"}]})");
        for (const auto& code : contentLoadOrder)
            write("names/" + code + ".json",
                  R"({"a": {"word": "ab", "letters": 3, "more": {"word": "no"}},
                      "b": {"word": "x"}, "b": {"word": "cd", "letters": "efg"}})");
    }
    void TearDown() override {
        setDirectories(saved);
        fs::remove_all(root);
    }
    // Opening the stream truncates the file, so a test can replace a table written by SetUp. It is
    // closed again on return, ready for loadContent.
    void write(const std::string& name, const std::string& body) {
        std::ofstream(root / "res" / "content" / name) << body;
    }
    fs::path root;
    Directories saved;
};

TEST_F(ContentFiles, OddValuesAreTakenAsTheGameAlwaysTookThem) {
    WordContent c;
    ASSERT_FALSE(loadContent(c));
    // The 7 and the nested ["x"] are dropped without leaving a gap, so "b" moves up to second
    // place.
    EXPECT_EQ(c.master["arcade"], (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(c.master["old"], (std::vector<std::string>{"c"})); // the last one given
    const auto& a = c.credits["a"];
    // Unlike the word lists above, credits keep a place for each entry, even one that is no
    // object, so later entries keep their index.
    ASSERT_EQ(a.size(), 4u);
    // The nested "x" object has a "name" of its own, "no", which must not replace the outer one.
    EXPECT_EQ(a[0].name, "N");
    EXPECT_EQ(a[0].site, "");
    EXPECT_TRUE(a[0].adapted);
    // The string, the list and the object with only "adapted": 1 all read as blank credits; the
    // number 1 does not count as true.
    for (size_t i = 1; i < 4; ++i) {
        EXPECT_EQ(a[i].name, "") << i;
        EXPECT_FALSE(a[i].adapted) << i;
    }
    // count() has to come first, because operator[] would itself create an empty "b" and hide a
    // missing one. A value that is no list still leaves its key, with no credits.
    EXPECT_TRUE(c.credits.count("b") && c.credits["b"].empty());
    // The second "c" replaces the first instead of adding to it, so one entry remains and not two.
    ASSERT_EQ(c.credits["c"].size(), 1u);
    EXPECT_EQ(c.credits["c"][0].site, "T");
    for (const auto& code : contentLoadOrder) {
        ASSERT_TRUE(c.record(code, "a") && c.record(code, "b")) << code;
        EXPECT_EQ(c.record(code, "a")->word, "ab");
        // The number 3 is no string, so the letters stay empty while the record itself is kept.
        EXPECT_EQ(c.record(code, "a")->letters, "");
        EXPECT_EQ(c.record(code, "b")->word, "cd");
        EXPECT_EQ(c.record(code, "b")->letters, "efg");
    }
}

TEST_F(ContentFiles, MalformedFilesAreNamed) {
    // Here the shape of the file is wrong, not a single value: a category that is no list, a top
    // level that is no object, text after the end, a cut-off document, a record that is no object,
    // and a byte that UTF-8 never contains. That last body is no raw string, because \xff would
    // not be read as an escape there.
    const struct {
        const char* file;
        const char* body;
    } cases[] = {
        {"master.json", R"({"arcade": "a"})"},
        {"master.json", R"(["a"])"},
        {"master.json", R"({"arcade": ["a"]} trailing)"},
        {"credits.json", R"({"a": [)"},
        {"names/en.json", R"({"a": "ab"})"},
        {"names/fr.json", "{\"a\": {\"word\": \"\xff\"}}"},
    };
    for (const auto& k : cases) {
        SetUp();
        // Only this one file is replaced, and the others are known to load, so the problem
        // reported must be about it.
        write(k.file, k.body);
        WordContent c;
        const auto problem = loadContent(c);
        ASSERT_TRUE(problem) << k.body;
        EXPECT_EQ(*problem, std::string("malformed content file content/") + k.file);
        TearDown();
    }
    SetUp();
    std::filesystem::remove(root / "res" / "content" / "credits.json");
    WordContent c;
    // An absent file has its own message, apart from the malformed one. If no problem were
    // reported, value_or would give "" and the comparison would fail.
    EXPECT_EQ(loadContent(c).value_or(""), "cannot read content file content/credits.json");
}

} // namespace
} // namespace orv
