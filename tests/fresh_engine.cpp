// Every test runs on an engine of its own, as a new app process would: it is
// built and bound before the test's fixture and goes after it, so nothing one test left
// on the stage, in the timers or in the services reaches the next. A test
// that needs a second engine builds it (and a fresh start of the app builds
// a new one in place of this).
#include "platform/engine/engine.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

class FreshEngine final : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        engine_ = std::make_unique<orv::Engine>();
        inUse_.emplace(*engine_);
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        inUse_.reset();
        engine_.reset();
    }
    std::unique_ptr<orv::Engine> engine_;
    std::optional<orv::Engine::Use> inUse_; // the test runs on it
};

const bool g_installed = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshEngine);
    return true;
}();

} // namespace
