#include "platform/window/sdl/window_frame.h"

#include "platform/base/sdl/sdl_runtime.h"
#include "platform/stage/sdl/image_store.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace orv::sdl {

namespace {

constexpr Uint32 kFullscreen = SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP;

constexpr const char* kNoDisplay =
    "no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY leads to one); "
    "--headless runs without a window";

bool setInEnvironment(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// Without a display server named there is nothing to ask SDL for (and its
// probing would print messages of its own).
bool noDisplayNamed(std::string* error) {
    if (setInEnvironment("SDL_VIDEODRIVER") || setInEnvironment("DISPLAY") ||
        setInEnvironment("WAYLAND_DISPLAY"))
        return false;
    if (error) *error = kNoDisplay;
    return true;
}

// SDL falls back to a driver that draws nowhere when no display answers; a
// player starting the game then sees nothing while it runs. Only a driver
// asked for by name (tests, SDL_VIDEODRIVER) may draw nowhere.
bool drawsNowhere(std::string* error) {
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string name = driver ? driver : "";
    if (name != "offscreen" && name != "dummy") return false;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (asked && name == asked) return false;
    if (error) *error = kNoDisplay;
    return true;
}

std::vector<ScreenArea> usableScreens() {
    std::vector<ScreenArea> screens;
    const int n = SDL_GetNumVideoDisplays();
    for (int i = 0; i < n; ++i) {
        SDL_Rect r{};
        if (SDL_GetDisplayUsableBounds(i, &r) != 0 && SDL_GetDisplayBounds(i, &r) != 0) continue;
        if (r.w > 0 && r.h > 0) screens.push_back({r.x, r.y, r.w, r.h});
    }
    return screens;
}

// The device's pixel size, shrunk to fit the first screen when it is larger,
// centred on it.
WindowState firstFrame(const WindowFrameOptions& o, const std::vector<ScreenArea>& screens) {
    double scale = 1.0;
    if (!screens.empty())
        scale = std::min(
            {1.0, 0.92 * screens[0].w / o.deviceWidth, 0.92 * screens[0].h / o.deviceHeight});
    WindowState s;
    s.w = std::max(kMinWindowWidth, static_cast<int>(o.deviceWidth * scale));
    s.h = std::max(kMinWindowHeight, static_cast<int>(o.deviceHeight * scale));
    if (!screens.empty()) {
        s.x = screens[0].x + (screens[0].w - s.w) / 2;
        s.y = screens[0].y + (screens[0].h - s.h) / 2;
    }
    return s;
}

void setIcon(SDL_Window* window, const std::filesystem::path& icon) {
    if (icon.empty()) return;
    // Through the same size check as every picture: a damaged icon is none.
    SurfacePtr picture = ImageStore::decode(icon);
    if (picture) SDL_SetWindowIcon(window, picture.get());
}

} // namespace

std::unique_ptr<WindowFrame> WindowFrame::open(const WindowFrameOptions& o, std::string* error) {
    if (noDisplayNamed(error)) return nullptr;
    if (!ensureMediaLibraries(error)) return nullptr;
    if (!ensureSubsystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS, error)) {
        if (error) *error = "cannot open a window: " + *error;
        return nullptr;
    }
    if (drawsNowhere(error)) return nullptr;

    const std::vector<ScreenArea> screens = usableScreens();
    const auto saved = o.stateFile.empty() ? std::nullopt : loadWindowState(o.stateFile);
    const WindowState s = saved ? placeOnScreens(*saved, screens) : firstFrame(o, screens);
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
    if (s.maximized) flags |= SDL_WINDOW_MAXIMIZED;
    const bool placed = saved && !screens.empty();
    WindowPtr window(
        SDL_CreateWindow(o.title.c_str(), placed ? s.x : static_cast<int>(SDL_WINDOWPOS_CENTERED),
                         placed ? s.y : static_cast<int>(SDL_WINDOWPOS_CENTERED), s.w, s.h, flags));
    if (!window) {
        if (error) *error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    // A window never smaller than a thumbnail of the game.
    SDL_SetWindowMinimumSize(window.get(), kMinWindowWidth, kMinWindowHeight);
    setIcon(window.get(), o.icon);
    std::unique_ptr<WindowFrame> frame(new WindowFrame(std::move(window), o.stateFile));
    frame->normal_ = s;
    frame->normal_.maximized = frame->normal_.fullscreen = false;
    if (s.fullscreen || o.fullscreen)
        SDL_SetWindowFullscreen(frame->window(), SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_ShowWindow(frame->window());
    return frame;
}

WindowFrame::WindowFrame(WindowPtr window, std::filesystem::path stateFile)
    : window_(std::move(window)), stateFile_(std::move(stateFile)) {}

WindowFrame::~WindowFrame() {
    if (!stateFile_.empty()) (void)saveWindowState(stateFile_, state());
}

bool WindowFrame::fullscreen() const {
    return (SDL_GetWindowFlags(window_.get()) & kFullscreen) != 0;
}

void WindowFrame::toggleFullscreen() {
    followNormalFrame();
    SDL_SetWindowFullscreen(window_.get(), fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void WindowFrame::followNormalFrame() {
    const Uint32 flags = SDL_GetWindowFlags(window_.get());
    if (flags & (kFullscreen | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)) return;
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(window_.get(), &x, &y); // the client area's corner
    SDL_GetWindowSize(window_.get(), &w, &h);
    // Without a window manager (or where it tells nothing) there is no frame.
    FrameBorders b;
    if (SDL_GetWindowBordersSize(window_.get(), &b.top, &b.left, nullptr, nullptr) != 0) b = {};
    normal_ = frameOfClient(x, y, w, h, b);
}

void WindowFrame::handle(const SDL_WindowEvent& event) {
    switch (event.event) {
    case SDL_WINDOWEVENT_MOVED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED:
        followNormalFrame();
        break;
    default:
        break;
    }
}

WindowState WindowFrame::state() const {
    WindowState s = normal_;
    const Uint32 flags = SDL_GetWindowFlags(window_.get());
    s.fullscreen = (flags & kFullscreen) != 0;
    s.maximized = (flags & SDL_WINDOW_MAXIMIZED) != 0;
    return s;
}

} // namespace orv::sdl
