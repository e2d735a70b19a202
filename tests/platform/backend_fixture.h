#pragma once
// A fresh engine on the test resources with the headless SDL backend, and
// helpers to look at the pixels it draws.
#include "platform/base/files.h"
#include "platform/engine/engine.h"
#include "platform/stage/display.h"
#include "platform/stage/sdl/offscreen_canvas.h"
#include "platform/window/backend.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace orv::testing {

inline std::filesystem::path testResources() {
    if (const char* r = std::getenv("ORVINDA_RESOURCES")) return r;
    return ORVINDA_TEST_RESOURCES;
}

// Work directory of one test, removed after it.
class ScratchDir {
public:
    ScratchDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "orv-backend-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

class BackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        setDirectories({testResources(), scratch.path() / "docs", scratch.path() / "tmp"});
        DeviceProfile p;
        ASSERT_TRUE(deviceProfileByName(device(), p));
        setDeviceProfile(p);
        std::string error;
        backend = createBackend(engine, {true, "test"}, &error);
        ASSERT_TRUE(backend) << error;
    }
    void TearDown() override { backend.reset(); }
    [[nodiscard]] virtual std::string device() const { return "iphone5"; }

    ScratchDir scratch;
    Engine engine; // the one the backend draws and feeds
    const Engine::Use inUse{engine};
    std::unique_ptr<Backend> backend;
};

struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
};

inline Rgba pixelAt(SDL_Surface* s, int x, int y) {
    const auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
    Uint32 v = 0;
    std::memcpy(&v, row + x * 4, 4);
    Uint8 r, g, b, a;
    SDL_GetRGBA(v, s->format, &r, &g, &b, &a);
    return {r, g, b, a};
}

// Close enough for blending and rounding in the software renderer.
inline ::testing::AssertionResult near(Rgba got, Rgba want, int tolerance = 6) {
    auto ok = [&](int a, int b) { return std::abs(a - b) <= tolerance; };
    if (ok(got.r, want.r) && ok(got.g, want.g) && ok(got.b, want.b))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << got.r << "," << got.g << "," << got.b << ") want (" << want.r << ","
           << want.g << "," << want.b << ")";
}

} // namespace orv::testing
