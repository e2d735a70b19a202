#pragma once
// A fresh app on a fresh data directory, started and ended in-process: the
// fixture holds the Game, on the engine in use (the test's own, or the one a
// restart builds and binds).
#include "content/lang.h"
#include "platform/base/files.h"
#include "platform/base/trace.h"
#include "platform/engine/engine.h"
#include "platform/services/services.h"
#include "platform/system/launch.h"
#include "startup/game.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <random>
#include <stdexcept>

namespace orv::testing {

class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        running_ = this;
        root = std::filesystem::temp_directory_path() /
               ("orv_app_" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(root / "docs");
        saved = directories();
        setDirectories({ORVINDA_TEST_RESOURCES, root / "docs", root / "tmp"});
        useDevice("iphone5");
        useRecordingServices(); // a fresh store on this data directory
    }
    void TearDown() override {
        endGame();
        setLaunchOptions({});
        shutdownServices();
        setDirectories(saved);
        std::filesystem::remove_all(root);
        running_ = nullptr;
    }
    void useDevice(const std::string& name) {
        DeviceProfile p;
        ASSERT_TRUE(deviceProfileByName(name, p)) << name;
        setDeviceProfile(p);
    }
    void start(LaunchOptions launch = {}) {
        game_.emplace(*Engine::Use::current(), launch);
        ASSERT_TRUE(game_->started()) << game_->error();
    }
    // A start that may fail (a broken resource folder): whether it started.
    bool tryStart(LaunchOptions launch = {}) {
        game_.emplace(*Engine::Use::current(), launch);
        return game_->started();
    }

public:
    // The game of the running test (static, for the fixtures' helpers); a
    // test that reaches it before start() fails there.
    static Game& game() {
        if (!running_ || !running_->game_) throw std::logic_error("the game has not been started");
        return *running_->game_;
    }

protected:
    // Ends the run: the Game's teardown.
    void endGame() { game_.reset(); }
    // Stops and starts again on the same data directory.
    void restart(LaunchOptions launch = {}) {
        endGame();
        nextRun();
        start(std::move(launch));
    }
    // What the app's next process would stand on: a fresh engine on the same
    // directories and device, with the same services (so the recorders keep
    // what the earlier run asked for).
    void nextRun() {
        const Directories dirs = directories();
        const DeviceProfile device = deviceProfile();
        auto kept = takeServices();
        inUse_.reset();
        run_.reset();
        run_.emplace();
        inUse_.emplace(*run_);
        setDirectories(dirs);
        setDeviceProfile(device);
        installServices(std::move(kept));
    }
    static void wait(double ms) {
        const double frame = 1000.0 / 60.0;
        for (double t = 0; t < ms; t += frame)
            advanceFrame(frame);
    }
    static void tap(float x, float y) {
        injectTouch(TouchPhase::Began, x, y);
        injectTouch(TouchPhase::Ended, x, y);
    }

    std::filesystem::path root;
    Directories saved;

private:
    std::optional<Engine> run_;        // the engine of a restarted run
    std::optional<Engine::Use> inUse_; // and its binding, while it runs
    std::optional<Game> game_;
    static inline AppTest* running_ = nullptr;
};

} // namespace orv::testing
