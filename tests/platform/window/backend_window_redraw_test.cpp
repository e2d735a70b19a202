// The window draws a frame only when the picture changed or the window asked
// for one (exposed, resized): a still stage costs nothing after its first
// frame. Runs on SDL's display-less video driver.
#include "tests/platform/backend_fixture.h"

namespace orv::testing {
namespace {

class WindowRedrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        setDirectories({testResources(), scratch.path() / "docs", scratch.path() / "tmp"});
        std::string error;
        backend = createBackend(engine, {false, "test"}, &error);
        if (!backend) GTEST_SKIP() << "no window: " << error;
    }
    void TearDown() override { backend.reset(); }
    // Frames drawn by `n` turns of the run loop.
    std::uint64_t turns(int n) {
        const auto before = backend->stats().framesDrawn;
        for (int i = 0; i < n; ++i) {
            backend->pumpEvents();
            advanceFrame(1000.0 / 60);
            backend->drawFrame();
        }
        return backend->stats().framesDrawn - before;
    }
    ScratchDir scratch;
    Engine engine; // the one the backend draws and feeds
    const Engine::Use inUse{engine};
    std::unique_ptr<Backend> backend;
};

TEST_F(WindowRedrawTest, OnlyChangesAndWindowEventsAreDrawn) {
    auto r = newRect(nullptr, 100, 100, 50, 50);
    EXPECT_EQ(turns(1), 1u);
    EXPECT_EQ(turns(60), 0u);
    r->x = 120;
    EXPECT_EQ(turns(60), 1u);

    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_EXPOSED;
    SDL_PushEvent(&e);
    EXPECT_EQ(turns(60), 1u);
}

} // namespace
} // namespace orv::testing
