#pragma once
// Mesa's processor-drawn OpenGL (llvmpipe) starts a drawing thread per core
// and wakes every one of them for each frame, however small the part drawn:
// on a machine of many cores, a button's pop costs more in wake-ups than in
// drawing. The game asks for only as many threads as its largest picture on
// this screen needs to be drawn whole well within a frame.

namespace orv::sdl {

// The threads worth drawing `largestPixels` with on `cores` processors, or 0
// when the driver's own choice (one per core) is no more than that.
[[nodiscard]] int rasterizerThreadsFor(long long largestPixels, unsigned cores);

// The most pixels the device picture (`deviceW` x `deviceH`) covers on any
// of the connected screens, shown fullscreen; 0 when SDL knows no screen.
[[nodiscard]] long long largestPictureOnScreens(int deviceW, int deviceH);

// While it lives, OpenGL contexts made are drawn, if by llvmpipe, with the
// threads above; the driver reads its setting when the context is made. A
// thread count the player set (LP_NUM_THREADS) is kept. Nothing is left
// set afterwards, so programs the game starts get the driver's default.
class RasterizerThreadsCap {
public:
    RasterizerThreadsCap(long long largestPixels, unsigned cores);
    ~RasterizerThreadsCap();
    RasterizerThreadsCap(const RasterizerThreadsCap&) = delete;
    RasterizerThreadsCap& operator=(const RasterizerThreadsCap&) = delete;

    // The count asked for; 0 when the setting was left alone.
    [[nodiscard]] int threads() const { return threads_; }

private:
    int threads_ = 0;
};

} // namespace orv::sdl
