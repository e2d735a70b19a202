// The window and headless backends: one drawing path (StageRenderer), two
// targets. Headless draws only when asked (shots, captures), so scripts run
// much faster than real time.
#include "platform/window/backend.h"

#include "platform/audio/audio.h"
#include "platform/audio/sdl/sdl_audio.h"
#include "platform/audio/silent_audio.h"
#include "platform/base/files.h"
#include "platform/base/sdl/sdl_runtime.h"
#include "platform/base/utf8.h"
#include "platform/engine/engine.h"
#include "platform/stage/capture.h"
#include "platform/stage/device.h"
#include "platform/stage/focus.h"
#include "platform/stage/keys.h"
#include "platform/stage/pad.h"
#include "platform/stage/redraw_gate.h"
#include "platform/stage/scroll_view.h"
#include "platform/stage/sdl/offscreen_canvas.h"
#include "platform/stage/sdl/sdl_media_probe.h"
#include "platform/stage/touch.h"
#include "platform/system/phone.h"
#include "platform/window/sdl/backdrop_color.h"
#include "platform/window/sdl/letterbox.h"
#include "platform/window/sdl/rasterizer_threads.h"
#include "platform/window/sdl/sub_buffer.h"
#include "platform/window/sdl/window_frame.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <unistd.h>
#include <utility>

namespace orv {

namespace {

namespace fs = std::filesystem;
using namespace orv::sdl;

// Writes through a temporary sibling so the target is replaced whole or not at all.
template <typename Save> bool saveReplacing(const fs::path& target, Save save) {
    // ".OrvindaHelp.jpg.part-PID-XXXXXX", made new with mkostemp: the naming a
    // later start clears up after a killed run. The saver writes over it by name.
    const TempFile temp =
        createTempSibling(target.parent_path().empty() ? fs::path(".") / target : target, ".part");
    if (temp.fd < 0) return false;
    ::close(temp.fd);
    const fs::path& tmp = temp.path;
    if (!save(tmp)) {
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

// What a backend wires into its engine while it lives.
class Services {
public:
    Services(Engine& engine, bool audible, ScreenCapturer& capturer)
        : engine_(engine), audio_(audioFor(audible)) {
        engine_.media.probe = &probe_;
        engine_.audio.backend = audio_.get();
        engine_.capture.capturer = &capturer;
    }
    ~Services() {
        engine_.capture.capturer = nullptr;
        {
            const Engine::Use use(engine_);
            resetAudio();
        }
        engine_.audio.backend = nullptr;
        engine_.media.probe = nullptr;
    }
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

private:
    // Headless runs open no mixer: the files tell how long each sound lasts.
    static std::unique_ptr<AudioBackend> audioFor(bool audible) {
        return audible ? createSdlAudio(true) : createSilentAudio();
    }
    Engine& engine_;
    SdlMediaProbe probe_;
    std::unique_ptr<AudioBackend> audio_;
};

class SdlBackendBase : public Backend, public ScreenCapturer {
public:
    // Drawing reads the engine's files (pictures, fonts) and its stage.
    bool saveShot(const fs::path& png) override {
        const Engine::Use use(engine_);
        OffscreenCanvas* c = captureCanvas();
        if (!c) return false;
        c->draw(root());
        return saveReplacing(png, [c](const fs::path& p) { return c->savePng(p); });
    }
    bool saveCapture(const fs::path& jpeg, int quality) override {
        const Engine::Use use(engine_);
        OffscreenCanvas* c = captureCanvas();
        if (!c) return false;
        c->draw(root());
        return saveReplacing(jpeg,
                             [c, quality](const fs::path& p) { return c->saveJpeg(p, quality); });
    }

protected:
    explicit SdlBackendBase(Engine& engine) : engine_(engine) {}
    [[nodiscard]] Group& root() const { return *engine_.stage.root; }
    virtual OffscreenCanvas* captureCanvas() = 0;
    Engine& engine_;
};

class HeadlessBackend final : public SdlBackendBase {
public:
    static std::unique_ptr<HeadlessBackend> create(Engine& engine, std::string* error) {
        const DeviceProfile& d = engine.device;
        auto canvas = OffscreenCanvas::create(d.pixelWidth, d.pixelHeight, error);
        if (!canvas) return nullptr;
        return std::unique_ptr<HeadlessBackend>(new HeadlessBackend(engine, std::move(canvas)));
    }

    bool pumpEvents() override { return true; }
    void drawFrame() override {
        const Engine::Use use(engine_);
        canvas_->draw(root());
        ++frames_;
    }
    BackendStats stats() const override {
        const TextureStats t = canvas_->stats();
        return {frames_, t.imageTexturesMade, t.textTexturesMade};
    }

protected:
    OffscreenCanvas* captureCanvas() override {
        ++frames_;
        return canvas_.get();
    }

private:
    HeadlessBackend(Engine& engine, std::unique_ptr<OffscreenCanvas> canvas)
        : SdlBackendBase(engine), canvas_(std::move(canvas)), services_(engine, false, *this) {}
    std::unique_ptr<OffscreenCanvas> canvas_;
    Services services_;
    std::uint64_t frames_ = 0;
};

class WindowBackend final : public SdlBackendBase {
public:
    static std::unique_ptr<WindowBackend> create(Engine& engine, const BackendOptions& options,
                                                 std::string* error) {
        const DeviceProfile& d = engine.device;
        auto frame = WindowFrame::open({options.title, d.pixelWidth, d.pixelHeight, options.icon,
                                        options.windowState, options.fullscreen},
                                       error);
        if (!frame) return nullptr;
        const RasterizerThreadsCap threads(largestPictureOnScreens(d.pixelWidth, d.pixelHeight),
                                           static_cast<unsigned>(SDL_GetCPUCount()));
        // SDL's software renderer draws into the window's pixels; shown
        // through an OpenGL texture they would go whole to the screen on
        // every frame instead of only the part that changed.
        if (const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
            driver && SDL_strcasecmp(driver, "software") == 0)
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        RendererPtr renderer(SDL_CreateRenderer(
            frame->window(), -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC));
        // OpenGL drawn by the processor (no graphics driver, a virtual X
        // server) composes and sends the whole window for every frame; SDL's
        // own software renderer puts only the changed part on the screen.
        // A renderer asked for by name (SDL_RENDER_DRIVER) is kept.
        if (renderer && openGlRasterizesInSoftware(renderer.get()) &&
            !SDL_GetHint(SDL_HINT_RENDER_DRIVER)) {
            renderer.reset();
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        }
        if (!renderer)
            renderer.reset(SDL_CreateRenderer(frame->window(), -1, SDL_RENDERER_SOFTWARE));
        if (!renderer) {
            if (error) *error = std::string("cannot draw in the window: ") + SDL_GetError();
            return nullptr;
        }
        return std::unique_ptr<WindowBackend>(
            new WindowBackend(engine, std::move(frame), std::move(renderer)));
    }

    ~WindowBackend() override {
        for (const auto& [id, pad] : pads_)
            SDL_GameControllerClose(pad);
        SDL_StopTextInput();
    }

    bool pumpEvents() override {
        const Engine::Use use(engine_); // input goes to this backend's engine
        // The queue is always drained: SDL ends each poll loop with a marker
        // that a loop left early would leave in front of the next events.
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT || (e.type == SDL_KEYDOWN && isQuitKey(e.key.keysym)))
                quitting_ = true;
            else
                handle(e);
            noteRedrawNeeds(e);
        }
        repeatHeldDirection();
        // Closing is leaving the game for good: it saves as on leaving it for a while.
        if (quitting_) suspend(Leaving::System);
        return !quitting_;
    }

    void waitForInput(double maxMs) override {
        // A held direction wakes the loop for its next repeat.
        if (const auto due = padRepeat_.nextDueMs())
            maxMs = std::min(maxMs, *due - static_cast<double>(SDL_GetTicks()));
        // A slight move held back is drawn once the scene has come to rest.
        if (redraw_.holding()) maxMs = std::min(maxMs, 1000.0 / 60);
        // Leaves the event queued for the next pumpEvents().
        SDL_WaitEventTimeout(nullptr, static_cast<int>(std::clamp(maxMs, 0.0, 1000.0)));
    }

    void drawFrame() override {
        const Engine::Use use(engine_);
        // The game decides whether the screen may dim while it runs.
        if (engine_.phone.idleTimerDisabled != screenSaverOff_) {
            screenSaverOff_ = engine_.phone.idleTimerDisabled;
            screenSaverOff_ ? SDL_DisableScreenSaver() : SDL_EnableScreenSaver();
        }
        if (box_.w > 0) redraw_.setPixelScale(static_cast<float>(box_.w) / screenWidth);
        const Damage damage = redraw_.damage(root());
        if (!damage.any()) return; // the same picture is already shown
        if (const std::optional<SDL_Rect> part = drawLetterboxed(damage)) {
            // The window's own pixels keep the last frame: only the part
            // goes to the screen.
            const SDL_Rect shown{part->x + box_.x, part->y + box_.y, part->w, part->h};
            if (subBuffer_) {
                subBuffer_->show(renderer_.get(), shown);
            } else {
                SDL_RenderFlush(renderer_.get());
                if (SDL_UpdateWindowSurfaceRects(frame_->window(), &shown, 1) != 0)
                    SDL_RenderPresent(renderer_.get());
            }
        } else if (subBuffer_) {
            subBuffer_->showAll(renderer_.get()); // a swap would lose the back buffer's pixels
        } else {
            SDL_RenderPresent(renderer_.get());
        }
        ++frames_;
    }

    BackendStats stats() const override {
        const TextureStats t = stage_.stats();
        return {frames_, t.imageTexturesMade, t.textTexturesMade};
    }

protected:
    OffscreenCanvas* captureCanvas() override {
        if (!capture_) {
            const DeviceProfile& d = engine_.device;
            capture_ = OffscreenCanvas::create(d.pixelWidth, d.pixelHeight, nullptr);
        }
        return capture_.get();
    }

private:
    WindowBackend(Engine& engine, std::unique_ptr<WindowFrame> frame, RendererPtr renderer)
        : SdlBackendBase(engine), frame_(std::move(frame)), renderer_(std::move(renderer)),
          stage_(renderer_.get(), true), services_(engine, true, *this) {
        SDL_SetRenderDrawBlendMode(renderer_.get(), SDL_BLENDMODE_BLEND);
        SDL_RendererInfo info{};
        const bool software = SDL_GetRendererInfo(renderer_.get(), &info) == 0 &&
                              (info.flags & SDL_RENDERER_SOFTWARE) != 0;
        if (!software) subBuffer_ = SubBufferPresenter::find(frame_->window(), renderer_.get());
        keepsPixels_ = software || subBuffer_;
        SDL_DisableScreenSaver();
        SDL_StartTextInput();
        // Gamepads are optional: without the subsystem the keyboard still plays.
        (void)ensureSubsystem(SDL_INIT_GAMECONTROLLER);
        // Making the renderer may hide and show the window again; that is
        // not the player leaving the game.
        SDL_PumpEvents();
        SDL_FlushEvent(SDL_WINDOWEVENT);
    }

    static bool isQuitKey(const SDL_Keysym& k) {
        return k.sym == SDLK_q && (k.mod & KMOD_CTRL) && !(k.mod & (KMOD_ALT | KMOD_SHIFT));
    }
    static bool isFullscreenKey(const SDL_Keysym& k) {
        const bool enter = k.sym == SDLK_RETURN || k.sym == SDLK_KP_ENTER;
        return k.sym == SDLK_F11 || (enter && (k.mod & KMOD_ALT));
    }

    // The device picture scaled uniformly into the window's pixels (high-DPI
    // windows have more pixels than points), centred, the bars filled with
    // the background's colour. The stage draws at the picture's size on
    // screen, so pictures and text are as sharp as the window allows.
    // Only what changed is drawn again, over the last frame: the software
    // renderer's window keeps its pixels from one frame to the next, and so
    // does a back buffer shown by copying rather than swapping; for the
    // others the frame is kept in a picture and copied whole. Gives the
    // part of the stage picture drawn when the window needs only that part
    // shown.
    std::optional<SDL_Rect> drawLetterboxed(const Damage& damage) {
        const auto [w, h] = refreshLetterbox();
        const SDL_Rect view{box_.x, box_.y, box_.w, box_.h};
        const bool newBuffer = subBuffer_ && subBuffer_->prepare(renderer_.get());
        const bool whole =
            damage.full || newBuffer || !keptValid_ || keptW_ != box_.w || keptH_ != box_.h;
        keptW_ = box_.w;
        keptH_ = box_.h;
        if (keepsPixels_) {
            SDL_RenderSetViewport(renderer_.get(), &view);
            stage_.draw(root(), box_.w, box_.h, whole ? nullptr : &damage.box);
            SDL_RenderSetViewport(renderer_.get(), nullptr);
            keptValid_ = true;
            if (!whole && stage_.lastPart()) return stage_.lastPart();
        } else if (SDL_Texture* kept = keptFrame()) {
            SDL_SetRenderTarget(renderer_.get(), kept);
            stage_.draw(root(), box_.w, box_.h, whole ? nullptr : &damage.box);
            SDL_SetRenderTarget(renderer_.get(), nullptr);
            keptValid_ = true;
            SDL_RenderSetClipRect(renderer_.get(), nullptr);
            SDL_RenderCopy(renderer_.get(), kept, nullptr, &view);
        } else {
            SDL_RenderSetViewport(renderer_.get(), &view);
            stage_.draw(root(), box_.w, box_.h);
            SDL_RenderSetViewport(renderer_.get(), nullptr);
        }
        SDL_RenderSetClipRect(renderer_.get(), nullptr);
        // Painted last, so nothing slid off the stage shows in them.
        const SDL_Color c = backdrop_.of(root());
        SDL_SetRenderDrawColor(renderer_.get(), c.r, c.g, c.b, 255);
        const SDL_Rect bars[4] = {{0, 0, w, box_.y},
                                  {0, box_.y + box_.h, w, h - box_.y - box_.h},
                                  {0, box_.y, box_.x, box_.h},
                                  {box_.x + box_.w, box_.y, w - box_.x - box_.w, box_.h}};
        for (const SDL_Rect& bar : bars)
            if (bar.w > 0 && bar.h > 0) SDL_RenderFillRect(renderer_.get(), &bar);
        return std::nullopt;
    }

    // The frame kept for partial redraws, at the stage picture's size now;
    // null where the renderer cannot draw into a picture.
    SDL_Texture* keptFrame() {
        if (!SDL_RenderTargetSupported(renderer_.get())) return nullptr;
        int tw = 0, th = 0;
        if (keptFrame_) SDL_QueryTexture(keptFrame_.get(), nullptr, nullptr, &tw, &th);
        if (!keptFrame_ || tw != std::max(1, box_.w) || th != std::max(1, box_.h)) {
            keptFrame_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888,
                                               SDL_TEXTUREACCESS_TARGET, std::max(1, box_.w),
                                               std::max(1, box_.h)));
            if (keptFrame_) SDL_SetTextureBlendMode(keptFrame_.get(), SDL_BLENDMODE_NONE);
        }
        return keptFrame_.get();
    }

    // Window points (what mouse events carry) to output pixels to the stage.
    Point pixelsOf(float windowX, float windowY) const {
        int ww = 1, wh = 1, pw = 1, ph = 1;
        SDL_GetWindowSize(frame_->window(), &ww, &wh);
        SDL_GetRendererOutputSize(renderer_.get(), &pw, &ph);
        return {windowX * static_cast<float>(pw) / static_cast<float>(std::max(1, ww)),
                windowY * static_cast<float>(ph) / static_cast<float>(std::max(1, wh))};
    }
    std::optional<Point> toStage(float windowX, float windowY) {
        refreshLetterbox();
        const Point p = pixelsOf(windowX, windowY);
        return box_.toStage(p.x, p.y);
    }
    Point toStageFollowing(float windowX, float windowY) {
        refreshLetterbox();
        const Point p = pixelsOf(windowX, windowY);
        return box_.toStageUnclamped(p.x, p.y);
    }
    // The box for the window's size now (input may come before the first
    // frame or right after a resize); gives the output's pixel size.
    std::pair<int, int> refreshLetterbox() {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_.get(), &w, &h);
        const DeviceProfile& d = engine_.device;
        box_ = fitLetterbox(w, h, d.pixelWidth, d.pixelHeight);
        return {w, h};
    }

    // What the window shows may be lost or resized under the same scene.
    void noteRedrawNeeds(const SDL_Event& e) {
        if (e.type == SDL_WINDOWEVENT || e.type == SDL_RENDER_TARGETS_RESET ||
            e.type == SDL_RENDER_DEVICE_RESET) {
            redraw_.invalidate();
            // Pictures drawn into lose their pixels with the renderer: made anew.
            if (e.type != SDL_WINDOWEVENT) keptFrame_.reset();
            keptValid_ = false;
        }
    }

    int fingerId(SDL_FingerID finger) {
        auto it = fingers_.find(finger);
        if (it != fingers_.end()) return it->second;
        return fingers_[finger] = nextFinger_++;
    }

    // How the game was left: by minimising (or hiding) its window, or by the
    // system sending it to the background (or closing it).
    enum class Leaving { Window, System };

    void suspend(Leaving how) {
        if (suspended_ || frames_ == 0) {
            // A window minimised and then sent away by the system is away for real.
            if (suspended_ && how == Leaving::System) absence_.systemSuspended();
            return; // not on screen yet, or already away
        }
        suspended_ = true;
        if (mouseDown_) {
            mouseDown_ = false;
            injectTouch(TouchPhase::Cancelled, lastMouse_.x, lastMouse_.y, 0);
        }
        absence_.left(how == Leaving::Window, engine_.clock.now());
        dispatchSystemEvent(kAppSuspend);
    }
    void resume() {
        if (!suspended_) return;
        suspended_ = false;
        // A glance away (a short minimise) is no return for the rating count
        // and the promotions; a long one or a real suspend is.
        dispatchSystemEvent(absence_.returnEvent(engine_.clock.now()));
    }

    // The mouse is a finger on the stage; a press that starts in the bars is
    // no touch, one that starts on the stage is followed wherever it goes.
    void handleMouse(const SDL_Event& e) {
        if (e.type == SDL_MOUSEMOTION || e.type == SDL_MOUSEBUTTONDOWN)
            hideFocusRing(); // mouse players never see the focus ring
        switch (e.type) {
        case SDL_MOUSEBUTTONDOWN: {
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            const auto p = toStage(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            if (!p) break;
            mouseDown_ = true;
            lastMouse_ = *p;
            injectTouch(TouchPhase::Began, lastMouse_.x, lastMouse_.y, 0);
            break;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
            lastMouse_ =
                toStageFollowing(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            injectTouch(TouchPhase::Moved, lastMouse_.x, lastMouse_.y, 0);
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT ||
                !mouseDown_)
                break;
            mouseDown_ = false;
            lastMouse_ =
                toStageFollowing(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            injectTouch(TouchPhase::Ended, lastMouse_.x, lastMouse_.y, 0);
            break;
        default:
            break;
        }
    }

    void handleFinger(const SDL_TouchFingerEvent& f, Uint32 type) {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(frame_->window(), &ww, &wh);
        const float wx = f.x * static_cast<float>(ww), wy = f.y * static_cast<float>(wh);
        const bool known = fingers_.count(f.fingerId) != 0;
        if (type == SDL_FINGERDOWN) {
            const auto p = toStage(wx, wy);
            if (!p) return; // in the bars
            injectTouch(TouchPhase::Began, p->x, p->y, fingerId(f.fingerId));
            return;
        }
        if (!known) return;
        const Point p = toStageFollowing(wx, wy);
        injectTouch(type == SDL_FINGERUP ? TouchPhase::Ended : TouchPhase::Moved, p.x, p.y,
                    fingerId(f.fingerId));
        if (type == SDL_FINGERUP) fingers_.erase(f.fingerId);
    }

    void handleKey(const SDL_Keysym& k) {
        if (isFullscreenKey(k)) {
            frame_->toggleFullscreen();
            return;
        }
        if (const char* name = keyName(k)) dispatchKey(name);
    }

    // The keys that are no text, by the names the game knows them by.
    static const char* keyName(const SDL_Keysym& k) {
        switch (k.sym) {
        case SDLK_BACKSPACE:
            return "Backspace";
        case SDLK_DELETE:
            return "Delete";
        case SDLK_ESCAPE:
            return "Escape";
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return (k.mod & KMOD_CTRL) ? "Ctrl+Return" : "Return";
        case SDLK_TAB:
            return (k.mod & KMOD_SHIFT) ? "Shift+Tab" : "Tab";
        case SDLK_SPACE:
            return "Space"; // its text, a blank, comes as typed text too
        case SDLK_UP:
            return "Up";
        case SDLK_DOWN:
            return "Down";
        case SDLK_LEFT:
            return "Left";
        case SDLK_RIGHT:
            return "Right";
        case SDLK_HOME:
            return "Home";
        case SDLK_END:
            return "End";
        case SDLK_PAGEUP:
            return "PageUp";
        case SDLK_PAGEDOWN:
            return "PageDown";
        case SDLK_F1:
            return "F1";
        default:
            return nullptr;
        }
    }

    // The wheel, or two fingers on a touchpad, over the pointer. A touchpad
    // sends fractions of a notch. Where the system scrolls "naturally" (SDL
    // marks it as flipped) the values come already turned round, and the
    // lists follow them as every other window does.
    void handleWheel(const SDL_MouseWheelEvent& w) {
        if (w.which == SDL_TOUCH_MOUSEID) return;
#if SDL_VERSION_ATLEAST(2, 0, 18)
        const float notches = w.preciseY;
#else
        const float notches = static_cast<float>(w.y);
#endif
#if SDL_VERSION_ATLEAST(2, 26, 0)
        const auto pointer = toStage(static_cast<float>(w.mouseX), static_cast<float>(w.mouseY));
#else
        int mx = 0, my = 0;
        SDL_GetMouseState(&mx, &my);
        const auto pointer = toStage(static_cast<float>(mx), static_cast<float>(my));
#endif
        injectWheel(pointer, notches);
    }

    // Controllers come and go while the game runs; SDL reports the ones
    // present at the start as arrivals too.
    void handleController(const SDL_Event& e) {
        if (e.type == SDL_CONTROLLERDEVICEADDED) {
            if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which))
                pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
        } else if (e.type == SDL_CONTROLLERDEVICEREMOVED) {
            auto it = pads_.find(e.cdevice.which);
            if (it == pads_.end()) return;
            SDL_GameControllerClose(it->second);
            pads_.erase(it);
        } else if (e.type == SDL_CONTROLLERBUTTONDOWN) {
            const auto button = padButtonOf(e.cbutton.button);
            if (!button) return;
            if (isDirection(*button))
                padRepeat_.update(button, static_cast<double>(SDL_GetTicks())); // moves now
            dispatchPad(*button);
        }
    }

    static std::optional<PadButton> padButtonOf(Uint8 b) {
        switch (b) {
        case SDL_CONTROLLER_BUTTON_A:
            return PadButton::A;
        case SDL_CONTROLLER_BUTTON_B:
            return PadButton::B;
        case SDL_CONTROLLER_BUTTON_X:
            return PadButton::X;
        case SDL_CONTROLLER_BUTTON_Y:
            return PadButton::Y;
        case SDL_CONTROLLER_BUTTON_START:
            return PadButton::Start;
        case SDL_CONTROLLER_BUTTON_BACK:
            return PadButton::Back;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return PadButton::Up;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return PadButton::Down;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return PadButton::Left;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return PadButton::Right;
        default:
            return std::nullopt;
        }
    }
    static bool isDirection(PadButton b) {
        return b == PadButton::Up || b == PadButton::Down || b == PadButton::Left ||
               b == PadButton::Right;
    }

    // The direction held on any controller's D-pad, else its left stick.
    std::optional<PadButton> heldDirection() const {
        for (const auto& [id, pad] : pads_) {
            for (auto [b, dir] : {std::pair{SDL_CONTROLLER_BUTTON_DPAD_UP, PadButton::Up},
                                  std::pair{SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadButton::Down},
                                  std::pair{SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadButton::Left},
                                  std::pair{SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadButton::Right}})
                if (SDL_GameControllerGetButton(pad, b)) return dir;
            const auto stick =
                stickDirection(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX),
                               SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY));
            if (stick) return stick;
        }
        return std::nullopt;
    }

    // A held direction moves the focus again and again.
    void repeatHeldDirection() {
        if (pads_.empty()) return;
        if (const auto move =
                padRepeat_.update(heldDirection(), static_cast<double>(SDL_GetTicks())))
            dispatchPad(*move);
    }

    void handleWindow(const SDL_WindowEvent& w) {
        frame_->handle(w);
        switch (w.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            suspend(Leaving::Window);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
            resume();
            break;
        default:
            break;
        }
    }

    void handle(const SDL_Event& e) {
        switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONUP:
            handleMouse(e);
            break;
        case SDL_MOUSEWHEEL:
            handleWheel(e.wheel);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            handleFinger(e.tfinger, e.type);
            break;
        case SDL_TEXTINPUT:
            // An input method may hand over several characters at once.
            for (const std::string& ch : utf8Chars(e.text.text))
                dispatchKey(ch);
            break;
        case SDL_KEYDOWN:
            handleKey(e.key.keysym);
            break;
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERBUTTONDOWN:
            handleController(e);
            break;
        case SDL_WINDOWEVENT:
            handleWindow(e.window);
            break;
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
            suspend(Leaving::System);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            resume();
            break;
        default:
            break;
        }
    }

    std::unique_ptr<WindowFrame> frame_;
    RendererPtr renderer_;
    StageRenderer stage_;
    RedrawGate redraw_;
    std::unique_ptr<SubBufferPresenter> subBuffer_; // OpenGL drawn in software, on X11
    bool keepsPixels_ = false; // the window holds the last frame between frames
    TexturePtr keptFrame_;
    int keptW_ = 0, keptH_ = 0;
    bool keptValid_ = false;
    Services services_;
    std::unique_ptr<OffscreenCanvas> capture_;
    BackdropColor backdrop_;
    Letterbox box_;
    std::uint64_t frames_ = 0;
    Absence absence_;
    bool mouseDown_ = false, suspended_ = false, screenSaverOff_ = true, quitting_ = false;
    Point lastMouse_;
    std::map<SDL_FingerID, int> fingers_;
    int nextFinger_ = 1;
    std::map<SDL_JoystickID, SDL_GameController*> pads_; // open controllers
    PadRepeat padRepeat_;
};

} // namespace

std::unique_ptr<Backend> createBackend(Engine& engine, const BackendOptions& options,
                                       std::string* error) {
    if (options.headless) {
        // No display server and no sound card: nothing here may need one.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        return HeadlessBackend::create(engine, error);
    }
    return WindowBackend::create(engine, options, error);
}

} // namespace orv
