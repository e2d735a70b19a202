// Where the device picture sits in windows of every shape, where the mouse
// lands on the stage, and the window's frame remembered between runs.
#include "platform/window/desktop/window_state.h"
#include "platform/window/sdl/letterbox.h"

#include "tests/platform/backend_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

namespace orv::testing {
namespace {

using sdl::fitLetterbox;

TEST(Letterbox, TheDevicePictureKeepsItsShapeCentredInAnyWindow) {
    struct Case {
        int winW, winH, devW, devH;
        int x, y, w, h; // the picture's box
    };
    const Case cases[] = {
        {640, 1136, 640, 1136, 0, 0, 640, 1136},   // the device's own size: no bars
        {1280, 2272, 640, 1136, 0, 0, 1280, 2272}, // twice as large (a high-DPI window)
        {1000, 600, 640, 1136, 331, 0, 338, 600},  // landscape: bars left and right
        {800, 800, 640, 1136, 174, 0, 451, 800},   // square
        {400, 1200, 640, 1136, 0, 245, 400, 710},  // taller than the phone: bars above and below
        {1000, 600, 768, 1024, 275, 0, 450, 600},  // the iPad picture, 3:4, in landscape
        {20, 10, 640, 1136, 7, 0, 6, 10},          // tiny
        {1, 1, 640, 1136, 0, 0, 1, 1},             // never less than a pixel
    };
    for (const Case& c : cases) {
        const auto box = fitLetterbox(c.winW, c.winH, c.devW, c.devH);
        EXPECT_EQ(box.x, c.x) << c.winW << "x" << c.winH;
        EXPECT_EQ(box.y, c.y) << c.winW << "x" << c.winH;
        EXPECT_EQ(box.w, c.w) << c.winW << "x" << c.winH;
        EXPECT_EQ(box.h, c.h) << c.winW << "x" << c.winH;
        // Uniform: the box has the device's proportions to within a pixel.
        if (box.w > 4) {
            EXPECT_NEAR(static_cast<double>(box.w) / box.h, static_cast<double>(c.devW) / c.devH,
                        2.0 / box.h);
        }
    }
}

TEST(Letterbox, TheMouseMapsThroughTheSameBoxAndTheBarsAreNoStage) {
    struct Case {
        int winW, winH;
        float px, py;
        bool onStage;
        float sx, sy; // the stage point, when on the stage
    };
    const Case cases[] = {
        {640, 1136, 320, 568, true, 160, 284}, // middle
        {640, 1136, 0, 0, true, 0, 0},         // top-left corner
        {1000, 600, 500, 300, true, 160, 284}, // landscape middle
        {1000, 600, 331, 0, true, 0, 0},       // the picture's corner
        {1000, 600, 330, 300, false, 0, 0},    // the left bar
        {1000, 600, 669, 300, false, 0, 0},    // the right bar
        {800, 800, 400, 400, true, 160, 284},  // square
        {800, 800, 100, 400, false, 0, 0},     // its left bar
        {400, 1200, 200, 100, false, 0, 0},    // the top bar of a tall window
        {400, 1200, 200, 955 - 0.5f, true, 160, 567.6f},
        {20, 10, 10, 5, true, 160, 284}, // tiny
    };
    for (const Case& c : cases) {
        const auto box = fitLetterbox(c.winW, c.winH, 640, 1136);
        const auto p = box.toStage(c.px, c.py);
        ASSERT_EQ(p.has_value(), c.onStage)
            << c.winW << "x" << c.winH << " at " << c.px << "," << c.py;
        if (!p) continue;
        EXPECT_NEAR(p->x, c.sx, 0.6f) << c.winW << "x" << c.winH;
        EXPECT_NEAR(p->y, c.sy, 0.6f) << c.winW << "x" << c.winH;
    }
    // A press dragged into a bar is still followed, past the stage's edge.
    const auto box = fitLetterbox(1000, 600, 640, 1136);
    EXPECT_LT(box.toStageUnclamped(100, 300).x, 0);
}

TEST(WindowState, TheFrameRoundTripsAndDamageMeansStartingAfresh) {
    ScratchDir dir;
    const auto file = dir.path() / "state" / "orvinda" / "window.json";
    EXPECT_FALSE(loadWindowState(file)) << "no file yet";
    const WindowState s{120, -40, 900, 700, true, false};
    ASSERT_TRUE(saveWindowState(file, s)) << "its directory is made";
    EXPECT_EQ(loadWindowState(file), s);
    const WindowState full{0, 0, 414, 736, false, true};
    ASSERT_TRUE(saveWindowState(file, full));
    EXPECT_EQ(loadWindowState(file), full);

    for (const char* damaged :
         {"", "{", "[1,2]", "{\"x\":1,\"y\":2,\"width\":0,\"height\":5}",
          "{\"x\":1,\"y\":2,\"width\":\"wide\",\"height\":5}", "{\"x\":1,\"y\":2,\"height\":5}",
          "{\"x\":1e12,\"y\":2,\"width\":10,\"height\":5}",
          "{\"x\":18446744073709551615,\"y\":2,\"width\":10,\"height\":5}",
          "{\"x\":-9223372036854775808,\"y\":2,\"width\":10,\"height\":5}"}) {
        std::ofstream(file, std::ios::trunc) << damaged;
        EXPECT_FALSE(loadWindowState(file)) << damaged;
    }
}

TEST(WindowState, ASizeBelowTheMinimumComesBackAtItAndIsNeverSavedSmaller) {
    ScratchDir dir;
    const auto file = dir.path() / "window.json";
    std::ofstream(file) << R"({"x":10,"y":20,"width":1,"height":1})";
    EXPECT_EQ(loadWindowState(file), (WindowState{10, 20, kMinWindowWidth, kMinWindowHeight}));
    ASSERT_TRUE(saveWindowState(file, {10, 20, 1, 90}));
    EXPECT_EQ(loadWindowState(file), (WindowState{10, 20, kMinWindowWidth, kMinWindowHeight}));
    EXPECT_NE(readFile(file)->find("\"width\": 160"), std::string::npos) << *readFile(file);
    // On a screen smaller than the minimum it is still the minimum, at the screen's corner.
    EXPECT_EQ(placeOnScreens({50, 50, 1, 1}, {{0, 0, 120, 100}}),
              (WindowState{0, 0, kMinWindowWidth, kMinWindowHeight}));
}

// A window manager puts a window asked for at (x, y) with its frame's corner
// there, and reports the client area inside the frame. Saving the client's
// corner and asking for it as the frame's moved the window down by the title
// bar at every start; the frame's corner goes back exactly.
TEST(WindowState, ThePlaceIsKeptAsTheFramesCornerSoItComesBackExactly) {
    for (const FrameBorders b : {FrameBorders{20, 1}, FrameBorders{37, 4}, FrameBorders{0, 0}}) {
        WindowState saved{300, 200, 530, 942};
        for (int run = 1; run <= 3; ++run) {
            // The window manager places the frame where the game asked.
            const int clientX = saved.x + b.left, clientY = saved.y + b.top;
            const WindowState again = frameOfClient(clientX, clientY, saved.w, saved.h, b);
            EXPECT_EQ(again, saved) << "borders " << b.top << "," << b.left << " run " << run;
            saved = again;
        }
    }
}

TEST(WindowState, ARememberedFrameIsBroughtBackIntoSight) {
    const std::vector<ScreenArea> screens = {{0, 0, 1280, 800}, {1280, 0, 1920, 1080}};
    struct Case {
        WindowState saved, placed;
    };
    const Case cases[] = {
        {{100, 50, 400, 700}, {100, 50, 400, 700}},        // in sight: as it was
        {{1500, 100, 600, 900}, {1500, 100, 600, 900}},    // on the second screen
        {{1000, 100, 400, 700}, {880, 100, 400, 700}},     // hanging off the right: moved in
        {{5000, 3000, 400, 700}, {440, 50, 400, 700}},     // on a screen since unplugged: centred
        {{-200, -100, 3000, 2000}, {1280, 0, 1920, 1080}}, // larger than any screen: shrunk
        {{100, 50, 400, 700, true, true}, {100, 50, 400, 700, true, true}}, // states kept
    };
    for (const Case& c : cases)
        EXPECT_EQ(placeOnScreens(c.saved, screens), c.placed)
            << c.saved.x << "," << c.saved.y << " " << c.saved.w << "x" << c.saved.h;
    EXPECT_EQ(placeOnScreens({1, 2, 3, 4}, {}), (WindowState{1, 2, 3, 4})) << "no screens known";
}

} // namespace
} // namespace orv::testing
