// How many drawing threads processor-drawn OpenGL is asked for, and that
// the setting lasts only while the window's renderer is made.
#include "platform/window/sdl/rasterizer_threads.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace orv::testing {
namespace {

using sdl::RasterizerThreadsCap;
using sdl::rasterizerThreadsFor;

TEST(RasterizerThreads, EnoughForTheLargestPictureAndNeverMoreThanTheDriverWouldStart) {
    struct Case {
        long long pixels;
        unsigned cores;
        int threads; // 0: the driver's own choice stands
    };
    const Case cases[] = {
        {676LL * 1200, 15, 4},   // a 1280 x 1200 screen
        {608LL * 1080, 15, 3},   // 1080 lines
        {1215LL * 2160, 16, 12}, // 2160 lines
        {100LL * 100, 15, 2},    // a tiny screen still draws beside the game's thread
        {676LL * 1200, 4, 0},    // no fewer than a thread per core would start
        {676LL * 1200, 3, 0},
        {676LL * 1200, 1, 0}, // one core: the driver draws on the game's thread
        {0, 15, 0},           // no screen known
    };
    for (const Case& c : cases)
        EXPECT_EQ(rasterizerThreadsFor(c.pixels, c.cores), c.threads)
            << c.pixels << " pixels on " << c.cores << " cores";
}

// Restores LP_NUM_THREADS as the test found it.
class ThreadsSetting : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* v = std::getenv("LP_NUM_THREADS")) saved_ = v;
        unsetenv("LP_NUM_THREADS");
    }
    void TearDown() override {
        if (saved_.empty())
            unsetenv("LP_NUM_THREADS");
        else
            setenv("LP_NUM_THREADS", saved_.c_str(), 1);
    }
    static std::string now() {
        const char* v = std::getenv("LP_NUM_THREADS");
        return v ? v : "(unset)";
    }

private:
    std::string saved_;
};

TEST_F(ThreadsSetting, SetOnlyWhileTheCapLivesAndThePlayersOwnIsKept) {
    {
        const RasterizerThreadsCap cap(676LL * 1200, 15);
        EXPECT_EQ(cap.threads(), 4);
        EXPECT_EQ(now(), "4");
    }
    EXPECT_EQ(now(), "(unset)"); // programs started later get the driver's default

    setenv("LP_NUM_THREADS", "9", 1);
    {
        const RasterizerThreadsCap cap(676LL * 1200, 15);
        EXPECT_EQ(cap.threads(), 0);
        EXPECT_EQ(now(), "9");
    }
    EXPECT_EQ(now(), "9");

    unsetenv("LP_NUM_THREADS");
    {
        const RasterizerThreadsCap cap(676LL * 1200, 2); // nothing to save on two cores
        EXPECT_EQ(now(), "(unset)");
    }
    EXPECT_EQ(now(), "(unset)");
}

} // namespace
} // namespace orv::testing
