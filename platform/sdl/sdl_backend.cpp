// The window and headless backends: one drawing path (StageRenderer), two
// targets. Headless draws only when asked (shots, captures), so scripts run
// much faster than real time.
#include "platform/backend.h"

#include "platform/audio.h"
#include "platform/capture.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "platform/sdl/offscreen_canvas.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_media_probe.h"
#include "platform/sdl/sdl_runtime.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <random>

namespace orv {

namespace {

namespace fs = std::filesystem;
using namespace orv::sdl;

// Writes through a temporary sibling so the target is replaced whole or not at all.
template <typename Save> bool saveReplacing(const fs::path& target, Save save) {
    // The generator is seeded once per instantiation of the template and then reused, so repeated
    // saves of one target get differing temporary names.
    static std::mt19937 rng{std::random_device{}()};
    const fs::path dir = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    // A target "out/shot.png" gets a name like "out/.shot.png.part42.png". Staying in the target's
    // own directory keeps both names on one file system, which an atomic rename needs.
    const fs::path tmp = dir / ("." + target.filename().string() + ".part" +
                                std::to_string(rng() % 1000000) + target.extension().string());
    if (!save(tmp)) {
        // The error_code overload keeps a failed cleanup from throwing; the caller still just gets
        // false.
        std::error_code ec;
        fs::remove(tmp, ec);
        return false;
    }
    if (!replaceFileAtomic(tmp, target)) {
        std::error_code ec;
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

// What a backend installs for the rest of the platform while it lives.
class Services {
public:
    // The rest of the platform is handed plain addresses of probe_ and audio_, so this object must
    // stay where it was built, which is why copying is deleted. It suits one living backend at a
    // time, because the destructor clears the hook, the audio backend and the probe without
    // checking whose they are.
    Services(bool audible, CaptureHook capture) : audio_(createSdlAudio(audible)) {
        setMediaProbe(&probe_);
        setAudioBackend(audio_.get());
        setCaptureHook(std::move(capture));
    }
    // Runs before probe_ and audio_ are destroyed, so the registrations are withdrawn while their
    // targets still exist. The audio reset comes while the backend is still installed; only then
    // is its pointer cleared.
    ~Services() {
        setCaptureHook({});
        resetAudio();
        setAudioBackend(nullptr);
        setMediaProbe(nullptr);
    }
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

private:
    SdlMediaProbe probe_;
    std::unique_ptr<AudioBackend> audio_;
};

// Shots and captures share one recipe: get a canvas from the subclass, redraw the stage into it
// and save through a temporary file. The picture therefore shows the stage as it is at the call,
// not the last frame drawn. With no canvas, nothing is written and the result is false.
class SdlBackendBase : public Backend {
public:
    bool saveShot(const fs::path& png) override {
        OffscreenCanvas* c = captureCanvas();
        if (!c) return false;
        c->draw(stage());
        return saveReplacing(png, [c](const fs::path& p) { return c->savePng(p); });
    }
    bool saveCapture(const fs::path& jpeg, int quality) override {
        OffscreenCanvas* c = captureCanvas();
        if (!c) return false;
        c->draw(stage());
        return saveReplacing(jpeg,
                             [c, quality](const fs::path& p) { return c->saveJpeg(p, quality); });
    }

protected:
    // Lends a canvas that the subclass goes on owning; null means that no capture can be made.
    virtual OffscreenCanvas* captureCanvas() = 0;
    // Subclass constructors call this while they are still being built. That works because the
    // lambda only stores `this`; the virtual captureCanvas() is reached later, when the hook runs.
    // The hook must be removed before the backend dies, which Services does.
    CaptureHook captureHook() {
        return [this](const fs::path& file, int quality) { return saveCapture(file, quality); };
    }
};

class HeadlessBackend final : public SdlBackendBase {
public:
    static std::unique_ptr<HeadlessBackend> create(std::string* error) {
        const DeviceProfile& d = deviceProfile();
        auto canvas = OffscreenCanvas::create(d.pixelWidth, d.pixelHeight, error);
        if (!canvas) return nullptr;
        // The constructor is private, so std::make_unique could not reach it.
        return std::unique_ptr<HeadlessBackend>(new HeadlessBackend(std::move(canvas)));
    }

    // There is no window to close, so the caller is always told to go on.
    bool pumpEvents() override { return true; }
    void drawFrame() override {
        canvas_->draw(stage());
        ++frames_;
    }
    BackendStats stats() const override {
        const TextureStats t = canvas_->stats();
        return {frames_, t.imageTexturesMade, t.textTexturesMade};
    }

protected:
    OffscreenCanvas* captureCanvas() override {
        // Both callers draw the stage right after getting the canvas, so a capture counts as a
        // drawn frame here. The window backend counts only presented frames.
        ++frames_;
        return canvas_.get();
    }

private:
    explicit HeadlessBackend(std::unique_ptr<OffscreenCanvas> canvas)
        : canvas_(std::move(canvas)), services_(false, captureHook()) {}
    std::unique_ptr<OffscreenCanvas> canvas_;
    // Declared after canvas_ so that it is destroyed first: the capture hook is gone before the
    // canvas it draws into.
    Services services_;
    std::uint64_t frames_ = 0;
};

class WindowBackend final : public SdlBackendBase {
public:
    static std::unique_ptr<WindowBackend> create(const BackendOptions& options,
                                                 std::string* error) {
        if (!ensureMediaLibraries(error)) return nullptr;
        if (!ensureSubsystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS, error)) {
            // Keeps the reason given by ensureSubsystem and puts the context in front of it.
            if (error) *error = "cannot open a window: " + *error;
            return nullptr;
        }
        const DeviceProfile& d = deviceProfile();
        // The device's pixel size, shrunk to fit the screen when it is larger.
        double scale = 1.0;
        SDL_Rect usable{};
        // The smallest factor wins, so the proportions hold, and 1.0 caps it so that the window is
        // not enlarged. A 1000 by 2000 device on a usable area of 1920 by 1000 gives 1.77 and
        // 0.46, hence a window of about 460 by 920. If the bounds cannot be read, the scale stays
        // 1.0.
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0)
            scale =
                std::min({1.0, 0.92 * usable.w / d.pixelWidth, 0.92 * usable.h / d.pixelHeight});
        const int w = std::max(1, static_cast<int>(d.pixelWidth * scale));
        const int h = std::max(1, static_cast<int>(d.pixelHeight * scale));

        WindowPtr window(SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, w, h,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
        if (!window) {
            if (error) *error = std::string("cannot open a window: ") + SDL_GetError();
            return nullptr;
        }
        RendererPtr renderer(SDL_CreateRenderer(
            window.get(), -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC));
        // Falls back to software drawing where no accelerated renderer can be made; this path does
        // not ask for vsync.
        if (!renderer) renderer.reset(SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_SOFTWARE));
        if (!renderer) {
            if (error) *error = std::string("cannot draw in the window: ") + SDL_GetError();
            return nullptr;
        }
        return std::unique_ptr<WindowBackend>(
            new WindowBackend(std::move(window), std::move(renderer)));
    }

    // The body runs before the members are destroyed, so the window still exists when text input
    // stops.
    ~WindowBackend() override { SDL_StopTextInput(); }

    bool pumpEvents() override {
        // The queue is always drained: SDL ends each poll loop with a marker
        // that a loop left early would leave in front of the next events.
        SDL_Event e;
        // A quit request is only noted; events queued behind it are still handled before the
        // caller learns of it.
        bool open = true;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT)
                open = false;
            else
                handle(e);
        }
        return open;
    }

    void drawFrame() override {
        // The game decides whether the screen may dim while it runs.
        if (idleTimerDisabled() != screenSaverOff_) {
            screenSaverOff_ = idleTimerDisabled();
            screenSaverOff_ ? SDL_DisableScreenSaver() : SDL_EnableScreenSaver();
        }
        int w = 0, h = 0;
        // Asked for on each frame because the window can be resized, and in pixels: on a
        // high-density screen the output is larger than the window size that toStage uses.
        SDL_GetRendererOutputSize(renderer_.get(), &w, &h);
        stage_.draw(stage(), w, h);
        SDL_RenderPresent(renderer_.get());
        ++frames_;
    }

    BackendStats stats() const override {
        const TextureStats t = stage_.stats();
        return {frames_, t.imageTexturesMade, t.textTexturesMade};
    }

protected:
    OffscreenCanvas* captureCanvas() override {
        // Made on the first capture and then kept, at the device's pixel size, so captures do not
        // depend on how large the window is. If making it fails, capture_ stays null, this capture
        // fails and the next one tries again.
        if (!capture_) {
            const DeviceProfile& d = deviceProfile();
            capture_ = OffscreenCanvas::create(d.pixelWidth, d.pixelHeight, nullptr);
        }
        return capture_.get();
    }

private:
    WindowBackend(WindowPtr window, RendererPtr renderer)
        : window_(std::move(window)), renderer_(std::move(renderer)), stage_(renderer_.get()),
          services_(true, captureHook()) {
        // Governs geometry without a texture, so half-transparent rectangles blend with what lies
        // behind them. Textures carry their own blend mode, set in TextureCache::upload.
        SDL_SetRenderDrawBlendMode(renderer_.get(), SDL_BLENDMODE_BLEND);
        SDL_DisableScreenSaver();
        SDL_StartTextInput();
        // Making the renderer may hide and show the window again; that is
        // not the player leaving the game.
        SDL_PumpEvents();
        SDL_FlushEvent(SDL_WINDOWEVENT);
    }

    // Mouse events come in window coordinates, not output pixels, so the window size is the right
    // divisor. In a window 500 wide, x = 250 becomes half of screenWidth. The lower bound of 1
    // avoids dividing by zero.
    Point toStage(float windowX, float windowY) const {
        int w = 1, h = 1;
        SDL_GetWindowSize(window_.get(), &w, &h);
        return {windowX * screenWidth / static_cast<float>(std::max(1, w)), windowY * screenHeight / static_cast<float>(std::max(1, h))};
    }

    // Maps SDL's finger ids to small touch numbers. Counting starts at 1 because the mouse uses 0.
    // Numbers are not reused: with fingers 1 and 2 down, lifting 1 and touching again gives 3.
    int fingerId(SDL_FingerID finger) {
        auto it = fingers_.find(finger);
        if (it != fingers_.end()) return it->second;
        return fingers_[finger] = nextFinger_++;
    }

    void suspend() {
        if (suspended_ || frames_ == 0) return; // not on screen yet
        // Set first, so that minimizing and hiding, which can both arrive for one action, lead to
        // a single applicationSuspend.
        suspended_ = true;
        // A press held while the window goes away is cancelled before the game hears of the
        // suspend. Clearing mouseDown_ also makes the later button release be ignored, so the
        // touch does not end twice.
        if (mouseDown_) {
            mouseDown_ = false;
            injectTouch(TouchPhase::Cancelled, lastMouse_.x, lastMouse_.y, 0);
        }
        dispatchSystemEvent("applicationSuspend");
    }
    void resume() {
        // Answers only an earlier suspend, so the show and restore events of a window that was
        // never suspended send nothing.
        if (!suspended_) return;
        suspended_ = false;
        dispatchSystemEvent("applicationResume");
    }

    void handle(const SDL_Event& e) {
        switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            // SDL also reports touches as mouse events under SDL_TOUCH_MOUSEID. They are skipped
            // here and in the other mouse cases because the finger events below already deliver
            // the same touch.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            mouseDown_ = true;
            lastMouse_ = toStage(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            injectTouch(TouchPhase::Began, lastMouse_.x, lastMouse_.y, 0);
            break;
        case SDL_MOUSEMOTION:
            // Movement without a held button is no touch, so hovering is dropped.
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
            lastMouse_ = toStage(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            injectTouch(TouchPhase::Moved, lastMouse_.x, lastMouse_.y, 0);
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT ||
                !mouseDown_)
                break;
            mouseDown_ = false;
            lastMouse_ = toStage(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            injectTouch(TouchPhase::Ended, lastMouse_.x, lastMouse_.y, 0);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const int id = fingerId(e.tfinger.fingerId);
            // SDL gives finger positions as fractions of the window from 0 to 1, so they are
            // scaled straight to stage units without toStage.
            const float x = e.tfinger.x * screenWidth, y = e.tfinger.y * screenHeight;
            const TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                                     : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                              : TouchPhase::Moved;
            injectTouch(phase, x, y, id);
            // Forgotten once lifted, so if SDL uses the same finger id again it counts as a new
            // touch.
            if (e.type == SDL_FINGERUP) fingers_.erase(e.tfinger.fingerId);
            break;
        }
        // Typed characters arrive here as UTF-8, already composed by the keyboard layout or input
        // method. The key-down case below handles only keys that yield no text; sending letters
        // there too would deliver them twice.
        case SDL_TEXTINPUT:
            dispatchKey(e.text.text);
            break;
        case SDL_KEYDOWN:
            // Repeats are not filtered out, so holding Backspace keeps sending it.
            switch (e.key.keysym.sym) {
            case SDLK_BACKSPACE:
                dispatchKey("Backspace");
                break;
            case SDLK_ESCAPE:
                dispatchKey("Escape");
                break;
            case SDLK_RETURN:
            case SDLK_KP_ENTER:
                dispatchKey("Return");
                break;
            default:
                break;
            }
            break;
        case SDL_WINDOWEVENT:
            // Only visibility matters: losing the keyboard focus does not suspend the game.
            switch (e.window.event) {
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_HIDDEN:
                suspend();
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_MAXIMIZED:
                resume();
                break;
            default:
                break;
            }
            break;
        // Both events can come for one move to the background; suspend() ignores the second.
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
            suspend();
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            resume();
            break;
        default:
            break;
        }
    }

    // The order of these members matters. They are destroyed from last to first, so the stage's
    // textures go before the renderer, and the renderer before its window. On construction, stage_
    // needs renderer_ to be set already.
    WindowPtr window_;
    RendererPtr renderer_;
    StageRenderer stage_;
    Services services_;
    std::unique_ptr<OffscreenCanvas> capture_;
    std::uint64_t frames_ = 0;
    bool mouseDown_ = false, suspended_ = false, screenSaverOff_ = true;
    // In stage units; suspend() uses it to place the cancelled touch.
    Point lastMouse_;
    std::map<SDL_FingerID, int> fingers_;
    int nextFinger_ = 1;
};

} // namespace

// Returns null on failure, with the reason in `error` when the caller passed one. The headless
// branch must set the audio driver before SDL starts its audio, and it overrides a value already
// in the environment.
std::unique_ptr<Backend> createBackend(const BackendOptions& options, std::string* error) {
    if (options.headless) {
        // No display server and no sound card: nothing here may need one.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        return HeadlessBackend::create(error);
    }
    return WindowBackend::create(options, error);
}

} // namespace orv
