#pragma once
// A fresh engine for each test, on the virtual clock, stepped a frame at a
// time as the run loop steps it.
#include "platform/engine/engine.h"

#include <gtest/gtest.h>

namespace orv {

inline constexpr double kFrame = 1000.0 / 60.0;

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { resetEngine(); }
    void TearDown() override { resetEngine(); }
    static void frames(int n) {
        for (int i = 0; i < n; ++i)
            advanceFrame(kFrame);
    }
};

} // namespace orv
