#pragma once
// Steps the test's engine (every test has a fresh one) a frame at a time on
// the virtual clock, as the run loop steps it.
#include "platform/engine/engine.h"

#include <gtest/gtest.h>

namespace orv {

inline constexpr double kFrame = 1000.0 / 60.0;

class EngineTest : public ::testing::Test {
protected:
    static void frames(int n) {
        for (int i = 0; i < n; ++i)
            advanceFrame(kFrame);
    }
};

} // namespace orv
