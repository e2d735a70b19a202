#include "platform/window/sdl/rasterizer_threads.h"

#include "platform/window/sdl/letterbox.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace orv::sdl {
namespace {

constexpr const char* kSetting = "LP_NUM_THREADS";

// Measured on a 15-core machine: with at most this many pixels per thread,
// a whole frame of 640 x 1136 or 760 x 1350 takes 9 to 10 ms (14 ms for the
// slowest one in ten), so screens still slide at sixty frames a second, and
// the hint buttons' pops on the question screen cost half what they cost
// with a thread per core.
constexpr long long kPixelsPerThread = 220'000;
// Below two, the driver draws on the game's own thread, between frames.
constexpr int kFewest = 2;

} // namespace

int rasterizerThreadsFor(long long largestPixels, unsigned cores) {
    if (largestPixels <= 0) return 0;
    const long long wanted =
        std::max<long long>(kFewest, (largestPixels + kPixelsPerThread - 1) / kPixelsPerThread);
    return wanted < static_cast<long long>(cores) ? static_cast<int>(wanted) : 0;
}

long long largestPictureOnScreens(int deviceW, int deviceH) {
    long long most = 0;
    const int screens = SDL_GetNumVideoDisplays();
    for (int i = 0; i < screens; ++i) {
        SDL_DisplayMode mode{};
        if (SDL_GetDesktopDisplayMode(i, &mode) != 0) continue;
        const Letterbox box = fitLetterbox(mode.w, mode.h, deviceW, deviceH);
        most = std::max(most, static_cast<long long>(box.w) * box.h);
    }
    return most;
}

RasterizerThreadsCap::RasterizerThreadsCap(long long largestPixels, unsigned cores) {
    if (std::getenv(kSetting)) return;
    threads_ = rasterizerThreadsFor(largestPixels, cores);
    if (threads_ > 0) setenv(kSetting, std::to_string(threads_).c_str(), 0);
}

RasterizerThreadsCap::~RasterizerThreadsCap() {
    if (threads_ > 0) unsetenv(kSetting);
}

} // namespace orv::sdl
