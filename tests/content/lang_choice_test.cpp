/*
 * Checks how the text catalogue picks its language at a start, remembers it in the settings file,
 * and switches it during a run. The fixture writes one small catalogue per language and points the
 * process-wide directories at a scratch folder. Each start() sets the system language, empties the
 * catalogue, reads the settings from disk and loads the texts, so successive calls in one test act
 * as launches of the same installation. What was saved is read back from the file, not from the
 * bag in use.
 */
#include "content/lang.h"
#include "platform/base/files.h"
#include "platform/base/trace.h"
#include "platform/system/launch.h"
#include "storage/options.h"
#include "storage/property_bag.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace orv {
namespace {

namespace fs = std::filesystem;

// Seven tiny catalogues in a scratch resource folder, and a scratch
// documents folder for the settings bag.
class LangChoiceTest : public ::testing::Test {
protected:
    // The "hello" text carries its language code, so a test can tell which file was really loaded
    // and not just which code is set.
    void SetUp() override {
        root = fs::temp_directory_path() / ("orv_lang_" + std::to_string(std::random_device{}()));
        fs::create_directories(root / "res" / "lang");
        fs::create_directories(root / "docs");
        for (const std::string& code : languageList)
            std::ofstream(root / "res" / "lang" / (code + ".json"))
                << R"({"title": "Orvinda", "hello": "hello in )" << code << R"("})";
        // Must be taken before setDirectories, or TearDown would have nothing but the scratch
        // paths to put back.
        saved = directories();
        setDirectories({root / "res", root / "docs", root / "tmp"});
    }
    // Launch options and directories outlive the fixture, so both are reset here, and the
    // directories stop pointing into the scratch folder before it is deleted.
    void TearDown() override {
        lang.clear();
        propertyBag.reset();
        setLaunchOptions({});
        setDirectories(saved);
        fs::remove_all(root);
    }
    // One start of the app as far as the catalogue goes.
    void start(std::optional<std::string> systemLanguage) {
        LaunchOptions launch;
        launch.systemLanguage = std::move(systemLanguage);
        setLaunchOptions(launch);
        lang.clear();
        propertyBag.load(pathFor(propertyBagFileName, Dir::Documents));
        // A fatal assertion leaves only this helper; the test that called it carries on with its
        // own checks.
        ASSERT_EQ(loadTextCatalogue(lang, propertyBag), std::nullopt);
    }
    // Uses a bag of its own so that a value set in memory but never written does not pass as
    // saved. With no saved language the tests expect "".
    std::string savedLanguage() {
        PropertyBag bag;
        bag.load(pathFor(propertyBagFileName, Dir::Documents));
        return bag.getProperty("language").str();
    }

    fs::path root;
    Directories saved;
    PropertyBag propertyBag; // the run's settings
    Lang lang;               // the run's catalogue
};

TEST_F(LangChoiceTest, SupportedSystemLanguageIsChosenSavedAndThenWins) {
    start("de");
    EXPECT_EQ(lang.language, "de");
    EXPECT_EQ(lang.get("hello"), "hello in de");
    EXPECT_EQ(savedLanguage(), "de");
    start("fr"); // the device changed its language: the saved choice wins
    EXPECT_EQ(lang.language, "de");
}

TEST_F(LangChoiceTest, UnsupportedOrRegionalSystemLanguageGivesEnglishAndSavesNothing) {
    // Codes must match exactly: neither the region in "de_DE" nor the capitals in "DE" are folded
    // to "de". The rounds share one documents folder, so a choice wrongly saved in one would also
    // disturb the next.
    for (const char* code : {"es", "de_DE", "en-US", "DE", ""}) {
        start(std::string(code));
        EXPECT_EQ(lang.language, "en") << code;
        EXPECT_EQ(savedLanguage(), "") << code;
    }
    start(std::nullopt);
    EXPECT_EQ(lang.language, "en");
    start("en"); // English devices save nothing either
    EXPECT_EQ(savedLanguage(), "");
    start("da"); // so the next start asks the system again
    EXPECT_EQ(lang.language, "da");
}

TEST_F(LangChoiceTest, GetGivesTheKeyForMissingTextsAndNoInputForNothing) {
    start("nl");
    EXPECT_EQ(lang.get("title"), "Orvinda");
    EXPECT_EQ(lang.get("no_such_key"), "no_such_key");
    EXPECT_EQ(lang.get(std::nullopt), "No input");
    EXPECT_EQ(lang.getList(), (std::vector<std::string>{"en", "de", "fr", "nl", "no", "da", "sv"}));
}

TEST_F(LangChoiceTest, OverlongTextsAreCutWholeCharactersAtTheCap) {
    // 100 KB unbroken once took half a minute to lay out and draw on every screen.
    const std::string huge(100'000, 'W');
    std::string accents = "a"; // then two bytes each: byte 1024 is half way through an "é"
    for (int i = 0; i < 700; ++i)
        accents += "é";
    // Replaces the English file from SetUp. The temporary stream closes at the end of the
    // statement, so the text is on disk before start() reads it.
    std::ofstream(root / "res" / "lang" / "en.json")
        << R"({"title": "Orvinda", "huge": ")" << huge << R"(", "accents": ")" << accents
        << R"(", "fits": ")" << std::string(1024, 'x') << R"("})";
    start("en");
    EXPECT_EQ(lang.get("huge"), std::string(1024, 'W'));
    // 1 byte for "a" and 511 two-byte letters make 1023; a 512th would end at 1025, past the cap
    // of 1024.
    EXPECT_EQ(lang.get("accents"), accents.substr(0, 1023));
    // Exactly at the cap, so nothing is cut.
    EXPECT_EQ(lang.get("fits"), std::string(1024, 'x'));
    EXPECT_EQ(lang.get("title"), "Orvinda");
}

TEST_F(LangChoiceTest, SetIgnoresUnknownCurrentAndMissingCodes) {
    start("sv");
    // The whole file is compared, so a change to another setting would show as well as one to the
    // language.
    const std::string before = fs::exists(pathFor("s.cfg", Dir::Documents))
                                   ? *readFile(pathFor("s.cfg", Dir::Documents))
                                   : "";
    lang.set("es", propertyBag);
    lang.set("sv", propertyBag);
    lang.set(std::nullopt, propertyBag);
    EXPECT_EQ(lang.language, "sv");
    EXPECT_EQ(*readFile(pathFor("s.cfg", Dir::Documents)), before);
    lang.set("no", propertyBag);
    EXPECT_EQ(lang.language, "no");
    EXPECT_EQ(savedLanguage(), "no");
}

TEST_F(LangChoiceTest, ChangeSequenceRunsInOrderEvenForTheCurrentLanguage) {
    start("en");
    std::vector<std::string> calls;
    // Holds a reference to the catalogue and notes its language at the moment of the call. With
    // "close:en" before "listener:fr", the log shows that the switch happens between those two
    // steps.
    struct Recorder final : LanguageListener {
        std::vector<std::string>& calls;
        const Lang& lang;
        Recorder(std::vector<std::string>& c, const Lang& l) : calls(c), lang(l) {}
        void languageChanged() override { calls.push_back("listener:" + lang.language); }
    } listener(calls, lang);
    LanguageChangeSteps steps;
    steps.closeMenu = [&] { calls.push_back("close:" + lang.language); };
    steps.func = [&] { calls.push_back("func"); };
    steps.showFlag = [&] { calls.push_back("flag:" + lang.language); };

    // Drops what start() may have traced, so the analytics lines below come from changeLanguage
    // alone.
    trace().clear();
    changeLanguage(lang, "fr", propertyBag, &listener, steps);
    EXPECT_EQ(calls, (std::vector<std::string>{"close:en", "listener:fr", "func", "flag:fr"}));
    std::vector<std::string> events;
    for (const auto& l : trace().linesOfKind("analytics"))
        events.push_back(l["event"]);
    EXPECT_EQ(events, (std::vector<std::string>{"language_language changed",
                                                "language_language changed to fr"}));

    calls.clear();
    changeLanguage(lang, "fr", propertyBag, &listener,
                   steps); // the same language: the whole sequence all the same
    EXPECT_EQ(calls.size(), 4u);
    // Only calls was emptied in between, not the trace: two lines from the first change and two
    // from the second.
    EXPECT_EQ(trace().linesOfKind("analytics").size(), 4u);
}

} // namespace
} // namespace orv
