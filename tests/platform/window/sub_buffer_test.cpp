// OpenGL drawn in software under X11 puts frames on the screen by copying a
// part of the back buffer: the part lands where the window shows it (GLX
// counts rows from the bottom), nothing outside it changes on the screen,
// and the back buffer keeps what was drawn for the next part. Needs Xvfb
// (not in CI); the test starts one of its own.
#include "platform/window/sdl/sub_buffer.h"
#include "tests/platform/env_var.h"

#include <SDL.h>
#include <gtest/gtest.h>
// Xlib after the test framework: its None and Status are macros.
#include <SDL_syswm.h>
#include <X11/Xutil.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

extern char** environ;

namespace orv::testing {
namespace {

// An X server of the test's own on a display it chooses; ended with the object.
class OwnXvfb {
public:
    OwnXvfb() {
        int fds[2];
        if (::pipe(fds) != 0) return;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addclose(&fa, fds[0]);
        for (const int out : {1, 2})
            posix_spawn_file_actions_addopen(&fa, out, "/dev/null", O_WRONLY, 0);
        const std::string fd = std::to_string(fds[1]);
        // -terminate: it ends with its last client, should the test die first.
        const char* argv[] = {"Xvfb",       "-displayfd", fd.c_str(), "-screen",    "0",
                              "320x240x24", "-nolisten",  "tcp",      "-terminate", nullptr};
        if (posix_spawnp(&pid_, "Xvfb", &fa, nullptr, const_cast<char**>(argv), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&fa);
        ::close(fds[1]);
        char buf[16] = {};
        const ssize_t n = pid_ > 0 ? ::read(fds[0], buf, sizeof buf - 1) : 0;
        ::close(fds[0]);
        if (n > 0) name_ = ":" + std::to_string(std::atoi(buf));
    }
    ~OwnXvfb() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM); // it removes its lock and socket as it ends
        ::waitpid(pid_, nullptr, 0);
    }
    OwnXvfb(const OwnXvfb&) = delete;
    OwnXvfb& operator=(const OwnXvfb&) = delete;
    [[nodiscard]] const std::string& name() const { return name_; }

private:
    pid_t pid_ = -1;
    std::string name_;
};

// SDL's video on the x11 driver for the test's time.
class X11Video {
public:
    X11Video() {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
        up_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    }
    ~X11Video() {
        if (up_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    }
    X11Video(const X11Video&) = delete;
    X11Video& operator=(const X11Video&) = delete;
    [[nodiscard]] bool up() const { return up_; }

private:
    bool up_ = false;
};

int openGlDriver() {
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
        SDL_RendererInfo info{};
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::string_view(info.name) == "opengl")
            return i;
    }
    return -1;
}

// What the X server shows at a point of the window, as 0xRRGGBB.
unsigned long shown(SDL_Window* window, int x, int y) {
    SDL_SysWMinfo wm;
    SDL_VERSION(&wm.version);
    if (!SDL_GetWindowWMInfo(window, &wm)) return ~0UL;
    Display* d = wm.info.x11.display;
    XSync(d, False);
    XImage* image = XGetImage(d, wm.info.x11.window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return ~0UL;
    const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel;
}

void fill(SDL_Renderer* r, SDL_Rect rect, Uint8 red, Uint8 green, Uint8 blue) {
    SDL_SetRenderDrawColor(r, red, green, blue, 255);
    SDL_RenderFillRect(r, &rect);
}

struct WindowDeleter {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};
struct RendererDeleter {
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};

// A window on an X server of the test's own, drawn by OpenGL, and its
// presenter; the test is skipped where any of them cannot be had.
class SubBufferTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (SDL_WasInit(SDL_INIT_VIDEO))
            GTEST_SKIP() << "needs a process of its own (ctest runs each test alone)";
        // The sanitized run keeps to SDL's software renderer: the GL driver's
        // own allocations are not ours to free.
        if (const char* asked = std::getenv("SDL_RENDER_DRIVER");
            asked && std::string_view(asked) != "opengl")
            GTEST_SKIP() << "the run asks for the " << asked << " renderer";
        server_ = std::make_unique<OwnXvfb>();
        if (server_->name().empty()) GTEST_SKIP() << "needs Xvfb";
        display_ = std::make_unique<EnvVar>("DISPLAY", server_->name().c_str());
        video_ = std::make_unique<X11Video>();
        ASSERT_TRUE(video_->up()) << SDL_GetError();
        window_.reset(
            SDL_CreateWindow("sub-buffer", 0, 0, 64, 48, SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE));
        ASSERT_TRUE(window_) << SDL_GetError();
        const int gl = openGlDriver();
        renderer_.reset(gl >= 0 ? SDL_CreateRenderer(window_.get(), gl, 0) : nullptr);
        if (!renderer_) GTEST_SKIP() << "no OpenGL here";
        r = renderer_.get();
        presenter = sdl::SubBufferPresenter::find(window_.get(), r);
        if (!presenter) GTEST_SKIP() << "this GLX cannot show a part, or a graphics card draws";
    }
    void TearDown() override { // in the reverse order of SetUp
        presenter.reset();
        renderer_.reset();
        window_.reset();
        video_.reset();
        display_.reset();
        server_.reset();
    }
    [[nodiscard]] unsigned long at(int x, int y) const { return shown(window_.get(), x, y); }
    void resize(int w, int h) {
        SDL_SetWindowSize(window_.get(), w, h);
        int now = 0;
        for (int i = 0; i < 100 && now != w; ++i) {
            SDL_PumpEvents();
            SDL_Delay(10);
            SDL_GL_GetDrawableSize(window_.get(), &now, nullptr);
        }
    }

    SDL_Renderer* r = nullptr;
    std::unique_ptr<sdl::SubBufferPresenter> presenter;

private:
    std::unique_ptr<OwnXvfb> server_;
    std::unique_ptr<EnvVar> display_;
    std::unique_ptr<X11Video> video_;
    std::unique_ptr<SDL_Window, WindowDeleter> window_;
    std::unique_ptr<SDL_Renderer, RendererDeleter> renderer_;
};

TEST_F(SubBufferTest, APartLandsWhereTheWindowShowsItAndTheBackBufferKeepsItsPixels) {
    fill(r, {0, 0, 64, 48}, 255, 0, 0);
    presenter->showAll(r);
    EXPECT_EQ(at(0, 0), 0xFF0000u);
    EXPECT_EQ(at(63, 47), 0xFF0000u);

    fill(r, {8, 4, 10, 6}, 0, 0, 255);
    fill(r, {40, 30, 5, 5}, 0, 255, 0); // drawn, not shown yet
    presenter->show(r, {8, 4, 10, 6});
    for (const auto& [x, y] : {std::pair{8, 4}, {17, 9}, {12, 6}})
        EXPECT_EQ(at(x, y), 0x0000FFu) << x << "," << y;
    for (const auto& [x, y] : {std::pair{8, 10}, {18, 4}, {7, 4}, {42, 32}, {8, 40}})
        EXPECT_EQ(at(x, y), 0xFF0000u) << x << "," << y;

    presenter->show(r, {40, 30, 5, 5});
    EXPECT_EQ(at(42, 32), 0x00FF00u);
    EXPECT_EQ(at(12, 6), 0x0000FFu);
    EXPECT_EQ(at(30, 20), 0xFF0000u);
    EXPECT_FALSE(presenter->prepare(r)); // same size: the back buffer is still good
}

// Grown, the window's parts beyond the old buffer are drawn and shown too
// (the driver would keep the old buffer, and X refuse the larger copy).
TEST_F(SubBufferTest, AResizedWindowGetsABufferOfItsNewSize) {
    fill(r, {0, 0, 64, 48}, 255, 0, 0);
    presenter->showAll(r);
    resize(120, 90);
    EXPECT_TRUE(presenter->prepare(r));
    SDL_RenderSetViewport(r, nullptr); // the renderer's own view of the new size
    fill(r, {0, 0, 120, 90}, 0, 0, 255);
    fill(r, {100, 70, 8, 8}, 0, 255, 0);
    presenter->showAll(r);
    EXPECT_EQ(at(110, 85), 0x0000FFu);
    EXPECT_EQ(at(104, 74), 0x00FF00u);
    EXPECT_EQ(at(2, 2), 0x0000FFu);
    fill(r, {10, 80, 6, 6}, 255, 255, 0);
    presenter->show(r, {10, 80, 6, 6});
    EXPECT_EQ(at(12, 82), 0xFFFF00u);
    EXPECT_FALSE(presenter->prepare(r));
}

} // namespace
} // namespace orv::testing
