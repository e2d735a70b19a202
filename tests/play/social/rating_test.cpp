// The rating counter, the prompt and its answers, and rating from the
// main menu and at the seventh start of the real app.
#include "tests/play/social/social_fixture.h"

namespace orv::testing {
namespace {

// Checks the rating counter through the file it is kept in, and the prompt through the buttons a
// player taps. Each offerRating(n) call counts one up in the file, except the call that reaches a
// multiple of n: it opens the prompt and leaves the writing to the answer. A final answer stores
// -1, after which calls neither write nor open anything. The tests seed the file with setCounter
// to start close to the call they are about, and AppRatingTest runs the same rule through real
// starts and returns.
class RatingTest : public SocialTest {
protected:
    [[nodiscard]] std::optional<std::string> counter() const {
        return readFile(rating->counterFile());
    }
    void setCounter(const std::string& text) const {
        ASSERT_TRUE(writeFileAtomic(rating->counterFile(), text));
    }
    // Lets the panel drop in, then presses one of its buttons as a player does.
    void answer(const std::string& button) {
        // The panel is still moving before this; a tap aims at where the button is now, so it must
        // have come to rest.
        wait(900);
        auto p = rating->prompt();
        ASSERT_TRUE(p);
        auto b = find(button, *p);
        ASSERT_TRUE(b) << button;
        tapOn(*b);
    }
    [[nodiscard]] long promptsOnStage() const {
        return static_cast<long>(findAll("ratePrompt").size());
    }
};

TEST_F(RatingTest, EverySeventhCallOpensThePromptAndOnlyAnswersWriteItsCount) {
    for (int call = 1; call <= 6; ++call) {
        rating->offerRating(7);
        EXPECT_EQ(counter(), std::to_string(call));
        EXPECT_FALSE(rating->promptOpen());
    }
    rating->offerRating(7);
    EXPECT_TRUE(rating->promptOpen());
    // The seventh call finds 6 in the file and opens at 7, but 7 is not stored yet. Calls made
    // while the prompt is open go on from the 6.
    EXPECT_EQ(counter(), "6") << "the opening call writes nothing";
    EXPECT_EQ(events("promo_rate_display"), 1);

    // Quick returns while it is open count, but open no second prompt.
    rating->offerRating(7);
    EXPECT_EQ(counter(), "7");
    rating->offerRating(7);
    EXPECT_EQ(counter(), "8");
    EXPECT_EQ(promptsOnStage(), 1);

    answer("rateNotNow");
    EXPECT_FALSE(rating->promptOpen());
    EXPECT_EQ(promptsOnStage(), 0);
    // The two extra calls had brought the file to 8; the answer puts back 7, so they no longer
    // count and the next prompt is due at 14.
    EXPECT_EQ(counter(), "7") << "the answer writes the count of the opening call";
    EXPECT_EQ(events("promo_rate_no"), 1);
    EXPECT_TRUE(recorders().links->opened.empty());

    // Calls 8 to 13 raise the file from 7 to 13 without reaching a multiple of seven.
    for (int call = 8; call <= 13; ++call)
        rating->offerRating(7);
    EXPECT_FALSE(rating->promptOpen());
    rating->offerRating(7);
    EXPECT_TRUE(rating->promptOpen()) << "the 14th call";
}

TEST_F(RatingTest, RateOrNeverEndsItForGood) {
    struct Case {
        std::string button, event;
        bool opensStore;
    };
    for (const auto& c :
         {Case{"rateBtn", "promo_rate_rate", true}, Case{"rateNever", "promo_rate_never", false}}) {
        recorders().links->opened.clear();
        // One call short of the prompt, and it also lifts the -1 that the case before has left.
        setCounter("6");
        rating->offerRating(7);
        answer(c.button);
        EXPECT_EQ(counter(), "-1") << c.button;
        EXPECT_EQ(events(c.event), 1);
        EXPECT_EQ(recorders().links->opened, c.opensStore ? std::vector<std::string>{opts.rateLink}
                                                          : std::vector<std::string>{});
        // The trace is not cleared between the cases, so the count stays 1 in the second one:
        // "never" adds no rating.
        EXPECT_EQ(events("rate_rateOpened_popup"), 1) << "rated once, from the prompt";

        // Taken after the answer has written -1. The 21 calls that follow would pass three
        // multiples of seven, and the time would reveal even a rewrite of the same text.
        const auto before = std::filesystem::last_write_time(rating->counterFile());
        for (int call = 0; call < 21; ++call)
            rating->offerRating(7);
        EXPECT_FALSE(rating->promptOpen());
        EXPECT_EQ(counter(), "-1");
        EXPECT_EQ(std::filesystem::last_write_time(rating->counterFile()), before)
            << "never written again";
    }
}

TEST_F(RatingTest, ACounterThatIsNotANumberCountsAsNothing) {
    struct Case {
        std::string text, after;
    };
    // Space around a number is accepted, so " 5\n" goes on to 6. Trailing letters, negative values
    // and numbers too large count as 0 and become 1; so does 2147483647, the largest 32-bit int,
    // which can't be counted up.
    for (const auto& c :
         {Case{"abc", "1"}, Case{"", "1"}, Case{"4x", "1"}, Case{" 5\n", "6"}, Case{"-7", "1"},
          Case{"99999999999999999999", "1"}, Case{"2147483647", "1"}}) {
        setCounter(c.text);
        rating->offerRating(7);
        EXPECT_EQ(counter(), c.after) << "'" << c.text << "'";
    }
}

TEST_F(RatingTest, ThePromptDropsInOverEverythingAndSwallowsTouches) {
    // With 1 every call is a multiple, so the first one opens the prompt.
    rating->offerRating(1);
    auto p = rating->prompt();
    ASSERT_TRUE(p);
    // It hangs directly on the stage and not in one of the game's layers, which is how it comes to
    // lie over all of them.
    EXPECT_EQ(p->parent(), &stage());
    EXPECT_LT(p->panel->y, 0) << "starts above the screen";
    // The tilt at the start is checked as a range; after 800 ms it must be exactly 0.
    EXPECT_GE(p->panel->rotation, -39);
    EXPECT_LE(p->panel->rotation, 40);
    wait(800);
    EXPECT_FLOAT_EQ(p->panel->y, cy);
    EXPECT_FLOAT_EQ(p->panel->rotation, 0);
    EXPECT_FLOAT_EQ(p->fade->alpha, 0.5f);
    EXPECT_EQ(texts(*p->headline),
              std::vector<std::string>{makeUppercase(game().lang.get("rateHeadline"))});

    // The main menu's play button beneath does not get the touch.
    auto play = find("play");
    ASSERT_TRUE(play);
    // The tap lands where the play button is; had it got through, the slide would have changed
    // within the 600 ms.
    tapOn(*play);
    wait(600);
    EXPECT_EQ(currentSlideType(game().layers), SlideType::MainMenu);
    EXPECT_TRUE(rating->promptOpen());
}

TEST_F(RatingTest, RatingOpensTheStorePopupOrElseTheReviewPage) {
    auto& rec = recorders();
    // The rating pop-up is asked for first and is not available here, so the review page opens
    // instead.
    rating->rateTheApp("hintmenu");
    EXPECT_EQ(rec.links->opened, std::vector<std::string>{opts.rateLink});
    EXPECT_EQ(events("rate_rateOpened"), 1);
    EXPECT_EQ(events("rate_rateOpened_hintmenu"), 1);

    rec.composers->ratingAvailable = true;
    // Called without a place, which is reported as "general".
    rating->rateTheApp();
    EXPECT_EQ(rec.composers->ratings, (std::vector<std::string>{opts.appId, opts.appId}))
        << "asked both times";
    // Still the one link from the first call.
    EXPECT_EQ(rec.links->opened.size(), 1u) << "the pop-up is enough";
    EXPECT_EQ(events("rate_rateOpened_general"), 1);
}

// The app itself: the main menu's rate button, and the prompt on the 7th start.
class AppRatingTest : public GameTest {};

TEST_F(AppRatingTest, TheMainMenuRateButtonOpensTheReviewPageAndGoes) {
    startGameAt(1);
    auto rate = find("rate");
    ASSERT_TRUE(rate);
    tapOn(*rate);
    EXPECT_EQ(recorders().links->opened, std::vector<std::string>{game().rules.rateLink});
    EXPECT_EQ(events("rate_rateOpened_mainmenu"), 1);
    EXPECT_FLOAT_EQ(rate->alpha, 0);
    // The unlock is stored in the database, besides the button being faded out.
    EXPECT_TRUE(game().db.isUnlocked("ratemainmenu"));
}

TEST_F(AppRatingTest, ThePromptComesOnTheSeventhStartAndTheSeventhReturn) {
    const auto file = pathFor("r.cfg", Dir::Documents);
    // Each pass is a full start and stop on the same data, so the file holds the number of starts
    // so far.
    for (int run = 1; run <= 6; ++run) {
        startGameAt(1);
        EXPECT_FALSE(find("ratePrompt")) << "start " << run;
        EXPECT_EQ(readFile(file), std::to_string(run));
        stop();
    }
    // A plain start, so that the test controls the time itself: nothing at 300 ms, the prompt at
    // 500.
    start();
    wait(300);
    EXPECT_FALSE(find("ratePrompt")) << "not before 400 ms";
    wait(200);
    auto prompt = find("ratePrompt");
    ASSERT_TRUE(prompt) << "the seventh start";
    wait(800);
    // find takes a group to search in, so the prompt is cast to one.
    tapOn(*find("rateNotNow", *std::static_pointer_cast<Group>(prompt)));
    EXPECT_EQ(readFile(file), "7");

    // The answer left 7 in the file, so the returns count from 8 to 14 and the seventh reaches the
    // next multiple.
    for (int back = 1; back <= 7; ++back) {
        dispatchSystemEvent("applicationSuspend");
        dispatchSystemEvent("applicationResume");
        wait(150);
        EXPECT_EQ(static_cast<bool>(find("ratePrompt")), back == 7) << "return " << back;
    }
}

// A window put aside for a moment is no new start: six quick minimises do
// not count for the prompt (nor check the promotions, see the promotion
// tests), while the push flag still follows the absence.
TEST_F(AppRatingTest, AWindowPutAsideForAMomentIsNoNewStart) {
    const auto file = pathFor("r.cfg", Dir::Documents);
    startGameAt(1);
    wait(500);
    ASSERT_EQ(readFile(file), "1");
    trace().clear();
    for (int glance = 1; glance <= 6; ++glance) {
        dispatchSystemEvent("applicationSuspend");
        EXPECT_TRUE(game().options.pushItWasSuspended);
        dispatchSystemEvent("applicationRestore");
        // Long enough for the flag raised by the suspend to be cleared again.
        wait(2100);
        EXPECT_FALSE(game().options.pushItWasSuspended) << "cleared after a restore too";
    }
    EXPECT_EQ(readFile(file), "1");
    EXPECT_FALSE(find("ratePrompt"));
    // Six glances with two system events each make the twelve.
    EXPECT_EQ(trace().linesOfKind("badge").size(), 12u) << "the badge is cleared all the same";

    // The same suspend, now followed by a resume: the count goes from 1 to 2, so the kind of
    // return makes the difference.
    dispatchSystemEvent("applicationSuspend");
    dispatchSystemEvent("applicationResume");
    wait(150);
    EXPECT_EQ(readFile(file), "2") << "a real return counts";
}

} // namespace
} // namespace orv::testing
