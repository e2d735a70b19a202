#pragma once
// A fresh app on a fresh data directory, started and shut down in-process.
#include "content/lang.h"
#include "platform/base/files.h"
#include "platform/base/trace.h"
#include "platform/engine/engine.h"
#include "platform/services/services.h"
#include "platform/system/launch.h"
#include "startup/startup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <random>

namespace orv::testing {

class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = std::filesystem::temp_directory_path() /
               ("orv_app_" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(root / "docs");
        saved = directories();
        setDirectories({ORVINDA_TEST_RESOURCES, root / "docs", root / "tmp"});
        useDevice("iphone5");
        useRecordingServices(); // a fresh store on this data directory
    }
    void TearDown() override {
        shutdownGame();
        setLaunchOptions({});
        shutdownServices();
        setDirectories(saved);
        std::filesystem::remove_all(root);
    }
    void useDevice(const std::string& name) {
        DeviceProfile p;
        ASSERT_TRUE(deviceProfileByName(name, p)) << name;
        setDeviceProfile(p);
    }
    void start(LaunchOptions launch = {}) {
        setLaunchOptions(std::move(launch));
        ASSERT_TRUE(startGame()) << startupError();
    }
    // Stops and starts again on the same data directory.
    void restart(LaunchOptions launch = {}) {
        shutdownGame();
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
        run_.reset();
        run_.emplace();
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
    Lang& lang = gameLang(); // the run's texts and current language

private:
    std::optional<Engine> run_; // the engine of a restarted run
};

} // namespace orv::testing
