// The category completed screen after the last word, its more-apps button
// and the restart that acts once.
#include "tests/play/game_fixture.h"

#include "game/completed.h"

namespace orv::testing {
namespace {

// Shares the way to the completed screen: the category is set to its last word in the database,
// and that word is then really solved, so the screen is reached as a player reaches it.
class CompletedTest : public GameTest {
protected:
    // Solves the last word and moves on to the completed screen.
    std::shared_ptr<CompletedGroup> finishCategory(LaunchOptions launch = {}) {
        startGameAt(1, false, std::move(launch));
        const int last = static_cast<int>(game().content.master["arcade"].size());
        game().db.updateScore("arcade", last, true);
        game().db.updateCompletedScore("arcade", last, true);
        // A null result, here or when the screen is not found, means the setup failed, so callers
        // assert on it before they use the group.
        if (!playAndSolve(last)) return nullptr;
        pressNext();
        return findAs<CompletedGroup>("completed");
    }
};

TEST_F(CompletedTest, TheLastWordLeadsHereAndRestartGoesToWordOneOnce) {
    auto done = finishCategory();
    ASSERT_TRUE(done);
    const int words = static_cast<int>(game().content.master["arcade"].size());
    EXPECT_EQ(sounds("final_screen"), 1);
    EXPECT_TRUE(game().db.isUnlocked("completed_arcade"));
    EXPECT_EQ(events("game_completedGategory"), 1);
    EXPECT_EQ(events("game_completedGategory_arcade"), 1);
    EXPECT_EQ(game().db.getScore("arcade"), words + 1);

    // Questions were already counted on the way here, so the restart is measured against this
    // number.
    const long questions = events("game_newQuestion");
    tapOn(*done->resetButton);
    tapOn(*done->resetButton);
    // Two taps come at once and a third 100 ms later, during the change of screens; together they
    // may cause just one reset and one new question.
    wait(100);
    tapOn(*done->resetButton);
    wait(700);
    EXPECT_EQ(events("game_categoryReset"), 1);
    EXPECT_EQ(events("game_newQuestion"), questions + 1);
    EXPECT_TRUE(done->isRemoved());
    auto q = question();
    ASSERT_TRUE(q);
    EXPECT_EQ(q->number, 1);
    EXPECT_EQ(game().db.getScore("arcade"), 1);
    // The furthest word reached stays, so replayed words pay no bonus.
    EXPECT_EQ(game().db.getCompletedScore("arcade"), words + 1);
    // In a fresh game the first word has this flag false; here the kept furthest score makes it
    // true although the current score is back at 1.
    EXPECT_TRUE(q->categoryIsComplete);
}

TEST_F(CompletedTest, ReopeningTheCategoryShowsTheScreenAgain) {
    ASSERT_TRUE(finishCategory());
    tapOn(*find("backIcon"));
    wait(700);
    pressPlay();
    EXPECT_TRUE(find("completed"));
    // One sound came from solving the last word and the second from opening the finished category
    // again.
    EXPECT_EQ(sounds("final_screen"), 2);
    EXPECT_TRUE(game().db.isUnlocked("completed_arcade"));
}

TEST_F(CompletedTest, TheMoreAppsButtonWorksEveryTimeAndIsHiddenWithoutALink) {
    auto done = finishCategory();
    ASSERT_TRUE(done);
    ASSERT_TRUE(game().rules.completedMoreAppsButtonLink);
    tapOn(*done->nextButton);
    // Unlike the restart button, this one has no once-only guard: two taps must give two opened
    // links and two events.
    tapOn(*done->nextButton);
    const auto opened = trace().linesOfKind("openURL");
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0].value("url", ""), *game().rules.completedMoreAppsButtonLink);
    EXPECT_EQ(events("completed_checkMoreApps"), 2);
    stop();

    useDevice("android-phone");
    LaunchOptions android;
    android.platform = "android";
    done = finishCategory(android);
    ASSERT_TRUE(game().rules.device.isAndroid);
    ASSERT_TRUE(done);
    EXPECT_FALSE(done->nextButton->isVisible);
    tapOn(*done->nextButton);
    // The first half already opened two links, so this check relies on the second game having a
    // trace of its own.
    EXPECT_TRUE(trace().linesOfKind("openURL").empty());
}

TEST_F(CompletedTest, ButtonCaptionsStayOnTheirPicturesInEveryLanguage) {
    startGameAt(1);
    auto menu = std::dynamic_pointer_cast<MainMenu>(game().layers.mg->main);
    ASSERT_TRUE(menu && menu->features);
    for (const auto& code : languageList) {
        SCOPED_TRACE(code);
        // The language is set before the group is built, so that its captions are created in that
        // language.
        game().lang.set(code, game().propertyBag);
        auto done = std::dynamic_pointer_cast<CompletedGroup>(
            newCompletedGroup({"arcade", {}, menu->features}));
        ASSERT_TRUE(done);
        stage().insert(done);
        for (const auto& button : {done->nextButton, done->resetButton}) {
            auto picture = find("img", *button), caption = find("caption", *button);
            ASSERT_TRUE(picture && caption) << button->name;
            const Bounds p = picture->contentBounds(), c = caption->contentBounds();
            EXPECT_GE(c.xMin, p.xMin) << button->name;
            EXPECT_LE(c.xMax, p.xMax) << button->name;
        }
        // Each group leaves the stage before the next language's is added, so they do not pile up.
        done->removeSelf();
    }
}

} // namespace
} // namespace orv::testing
