// Screen capture draws the tree as it stands at the moment of the call, so a
// handler can change the screen, capture it and change it back unseen.
#include "tests/platform/backend_fixture.h"

#include "platform/base/trace.h"
#include "platform/stage/capture.h"

#include <SDL_image.h>

namespace orv::testing {
namespace {

class CaptureTest : public BackendTest {};

TEST_F(CaptureTest, CapturesTheTreeAsItStandsInsideAHandler) {
    auto plate = newRect(nullptr, 160, 284, 320, 568);
    plate->setFillColor({1, 0, 0, 1});
    plate->setTouchListener([&](const TouchEvent& e) {
        if (e.phase != TouchPhase::Ended) return true;
        plate->setFillColor({0, 0, 1, 1});
        EXPECT_TRUE(captureScreen("help.jpg"));
        plate->setFillColor({1, 0, 0, 1});
        return true;
    });
    injectTouch(TouchPhase::Began, 100, 100);
    injectTouch(TouchPhase::Ended, 100, 100);

    const auto file = pathFor("help.jpg", Dir::Temporary);
    SDL_Surface* jpeg = IMG_Load(file.c_str());
    ASSERT_NE(jpeg, nullptr);
    EXPECT_EQ(jpeg->w, 640);
    EXPECT_EQ(jpeg->h, 1136);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(jpeg, SDL_PIXELFORMAT_ARGB8888, 0);
    EXPECT_TRUE(near(pixelAt(rgba, 320, 568), {0, 0, 255}, 12));
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(jpeg);

    const auto lines = trace().linesOfKind("capture");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].value("file", ""), file.string());
}

TEST_F(CaptureTest, UnwritablePlaceFailsWithoutLeavingFiles) {
    EXPECT_FALSE(captureScreen("no/such/dir/help.jpg"));
    EXPECT_FALSE(std::filesystem::exists(pathFor("no", Dir::Temporary)));
}

} // namespace
} // namespace orv::testing
