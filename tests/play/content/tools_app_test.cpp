// The content tools in a started game: loaded by test builds only, the report
// file begun afresh at every start, the shipped content passing the release
// check and the hidden screenshot button.
#include "content/content.h"
#include "content/content_tools.h"
#include "platform/base/trace.h"
#include "tests/content/tools_fixture.h"
#include "tests/startup/app_fixture.h"

namespace orv::testing {
namespace {

// Adds to the started app what the tools need: a launch as a test build, a console that keeps what
// is printed, and the path of the report file.
class ToolsInGame : public AppTest {
protected:
    // The tools go first, before the base fixture takes its own part down.
    void TearDown() override {
        unloadContentTools();
        AppTest::TearDown();
    }
    static LaunchOptions testBuild() {
        LaunchOptions o;
        o.testBuild = true;
        return o;
    }
    [[nodiscard]] std::filesystem::path debugPath() const { return root / "docs" / debugFileName; }
    CapturedConsole console;
};

// The search moves on by one character after a hit, so overlapping hits count too: "aa" is found
// twice in "aaa".
size_t occurrences(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST_F(ToolsInGame, ReportFileIsNewAtEveryStartAndGrowsWithinARun) {
    std::filesystem::create_directories(root / "docs");
    // The unnamed stream is closed at the end of this statement, so the old report is on disk
    // before the game starts.
    std::ofstream(debugPath()) << "a report of an earlier start\n";
    start(testBuild());
    // The start removes the file and leaves none in its place; the first tool run creates it
    // again.
    EXPECT_FALSE(std::filesystem::exists(debugPath()));

    const ToolReport first = checkForDoubles(console, game().rules, game().content);
    EXPECT_EQ(slurp(debugPath()), first.text + "\n");
    const ToolReport second = checkContent(console, game().rules, game().content, "sv");
    // Each report is appended with one newline after it, so the first must still stand unchanged
    // before the second.
    EXPECT_EQ(slurp(debugPath()), first.text + "\n" + second.text + "\n");

    restart(testBuild());
    EXPECT_FALSE(std::filesystem::exists(debugPath()));
}

TEST_F(ToolsInGame, ShippedContentPassesTheReleaseCheck) {
    start(testBuild());
    size_t keys = 0;
    for (const auto& category : game().rules.categories)
        keys += game().content.master[category].size();
    // Without any key the expected line would read "0/0 files found!" and prove nothing.
    ASSERT_GT(keys, 0u);
    // Four files are expected for each key, so 10 keys would give "40/40 files found!".
    const std::string found =
        std::to_string(4 * keys) + "/" + std::to_string(4 * keys) + " files found!";

    const ToolReport r = releaseCheck(console, game().rules, game().content, game().lang);

    EXPECT_EQ(occurrences(r.text, found), 2u) << r.text; // photos and credits
    EXPECT_EQ(occurrences(r.text, "Problems found: 0"), languageList.size()) << r.text;
    // The newlines on both sides make this match a whole line with a count of exactly 0.
    EXPECT_EQ(occurrences(r.text, "\nProblems: 0\n"), languageList.size()) << r.text;
    EXPECT_EQ(occurrences(r.text, "PROBLEM FOUND"), 0u);
    EXPECT_EQ(occurrences(r.text, "DOUBLE FOUND"), 0u);
    EXPECT_EQ(occurrences(r.text, "ANSWER IN CAPTION"), 0u);
    EXPECT_EQ(occurrences(r.text, "SAME PICTURE"), 0u);
    EXPECT_EQ(occurrences(r.text, "SAME EMOJI"), 0u);
    EXPECT_EQ(occurrences(r.text, "Reused pictures: 0"), 1u) << r.text;
    EXPECT_EQ(occurrences(r.text, "Never among the fillers: 0"), languageList.size()) << r.text;
    EXPECT_EQ(occurrences(r.text, "Fillers no answer uses: 0"), languageList.size()) << r.text;
    EXPECT_EQ(occurrences(r.text, "Missing"), 0u);
    EXPECT_EQ(r.problems, 0);
    // Images, seven languages, text keys, credits, doubles, then what would
    // give answers away: in that order.
    const std::vector<std::string> titles = {
        "Image report: ",   "Debug report: en",  "Debug report: de", "Debug report: fr",
        "Debug report: nl", "Debug report: no",  "Debug report: da", "Debug report: sv",
        "TEXTKEYS: ",       "Credits: ",         "Doubles: ",        "Captions: ",
        "Picture copies: ", "Picture recipes: ", "Filler letters: "};
    // Each title is searched from where the one before was found, so a section that is present but
    // out of order fails as well.
    size_t at = 0;
    for (const auto& t : titles) {
        const size_t next = r.text.find("\n" + t + "\n", at);
        ASSERT_NE(next, std::string::npos) << t;
        at = next;
    }
    EXPECT_EQ(console.text, r.text);
}

TEST_F(ToolsInGame, ScreenshotButtonSavesTheScreenOnATouchAtTheTopEdge) {
    start(testBuild());
    wait(3000); // past the splash
    auto button = createScreenShotButton();
    // The button is 100 wide around x = 160 and reaches 50 down from the top edge.
    const Bounds b = button->contentBounds();
    EXPECT_NEAR(b.xMin, 110, 0.01);
    EXPECT_NEAR(b.xMax, 210, 0.01);
    EXPECT_NEAR(b.yMin, 0, 0.01);
    EXPECT_NEAR(b.yMax, 50, 0.01);
    // Fully transparent, yet the taps below must still reach it.
    EXPECT_EQ(button->alpha, 0);

    trace().clear();
    tap(160, 80); // below it
    EXPECT_TRUE(trace().linesOfKind("capture").empty());
    tap(200, 10);
    tap(120, 40);
    const auto captures = trace().linesOfKind("capture");
    ASSERT_EQ(captures.size(), 2u);
    // Two captures need two names, or the second would overwrite the first.
    EXPECT_NE(captures[0]["file"].get<std::string>(), captures[1]["file"].get<std::string>());
    EXPECT_NE(captures[0]["file"].get<std::string>().find("screenshot_"), std::string::npos);
}

} // namespace
} // namespace orv::testing
