// A still screen is drawn once: after its entrance settles, ten seconds of
// frames bring nothing new to draw. The question screen is drawn again only
// while its hint buttons pop (every five seconds, to catch the eye).
#include "tests/play/game_fixture.h"

#include "platform/stage/redraw_gate.h"

namespace orv::testing {
namespace {

class IdleFramesTest : public GameTest {
protected:
    // Frames the window would draw over `ms` of play, one check a frame.
    int framesDrawn(double ms) {
        int drawn = 0;
        const double frame = 1000.0 / 60.0;
        for (double t = 0; t < ms; t += frame) {
            advanceFrame(frame);
            if (gate.due(stage())) ++drawn;
        }
        return drawn;
    }
    // The longest stretch (ms) without a frame to draw over `ms` of play.
    double longestStillMs(double ms) {
        double longest = 0, still = 0;
        const double frame = 1000.0 / 60.0;
        for (double t = 0; t < ms; t += frame) {
            advanceFrame(frame);
            still = gate.due(stage()) ? 0 : still + frame;
            longest = std::max(longest, still);
        }
        return longest;
    }
    RedrawGate gate;
};

TEST_F(IdleFramesTest, SettledScreensDrawNothingMore) {
    startGameAt(1);
    EXPECT_GT(framesDrawn(1500), 0); // the splash fades, the menu comes in
    EXPECT_EQ(framesDrawn(10000), 0) << "main menu";

    pressPlay();
    EXPECT_GT(framesDrawn(1500), 0);
    EXPECT_LT(framesDrawn(10000), 150) << "question: two pops of the hint buttons";
    EXPECT_GT(longestStillMs(10000), 4000) << "question";

    auto q = question();
    ASSERT_TRUE(q);
    solve(*q);
    EXPECT_GT(framesDrawn(4000), 0);
    EXPECT_EQ(framesDrawn(10000), 0) << "win panel";

    // A touch that changes something is drawn, and only while it shows.
    pressNext();
    EXPECT_GT(framesDrawn(1500), 0);
    tapOn(*find("photo"));
    EXPECT_GT(framesDrawn(1000), 0);
    EXPECT_GT(longestStillMs(10000), 4000) << "enlarged photo";
}

} // namespace
} // namespace orv::testing
