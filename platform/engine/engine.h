#pragma once
// The engine context: clock, device profile, touch dispatch, application
// events and the frame order. One frame, written down once in advanceFrame():
// input (already queued by the backend), due timers, transitions, network
// completions (frame hooks), then the backend draws.
#include "platform/stage/display.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orv {

// What the system reports about the (emulated) device.
struct DeviceProfile {
    std::string name = "iphone5";           // --device name
    std::string platformName = "iPhone OS"; // "Android" on Android devices
    std::string model = "iPhone";           // "iPhone", "iPad", or the Android model
    int pixelWidth = 640, pixelHeight = 1136;
    std::string environment = "device"; // "simulator" with --simulator
    // Logical <-> pixel conversion; the stage is stretched in each direction
    // separately, so there is no letterbox origin.
    [[nodiscard]] float contentScaleX() const { return screenWidth / static_cast<float>(pixelWidth); }
    [[nodiscard]] float contentScaleY() const { return screenHeight / static_cast<float>(pixelHeight); }
    [[nodiscard]] float screenOriginX() const { return 0; }
    [[nodiscard]] float screenOriginY() const { return 0; }
};
// Known profiles by --device name; false for an unknown name.
[[nodiscard]] bool deviceProfileByName(const std::string& name, DeviceProfile& out);
// Every known --device name, default first (for --help).
[[nodiscard]] std::vector<std::string> deviceProfileNames();
void setDeviceProfile(DeviceProfile profile);
[[nodiscard]] const DeviceProfile& deviceProfile();

// Clock. Milliseconds since the app started (virtual when headless), and the
// wall clock in whole seconds since the epoch (virtual too when headless).
[[nodiscard]] double nowMs();
[[nodiscard]] std::int64_t wallClockSeconds();
// The clock is virtual by default: only advanceFrame() moves it. The window
// backend switches to real time, where advanceFrame() reads the real clock.
void setRealTimeClock(bool realTime);
[[nodiscard]] bool realTimeClock();
// Wall clock = epoch + whole seconds of nowMs(). Default: the real time when
// the engine started (or was last reset).
void setEpochSeconds(std::int64_t epoch);
[[nodiscard]] std::int64_t epochSeconds();

// Application events: "applicationSuspend", "applicationResume", ...
using SystemEventHandler = std::function<void(const std::string& type)>;
void setSystemEventHandler(SystemEventHandler handler);
void dispatchSystemEvent(const std::string& type);

// Phone chrome: recorded in the trace ("badge", "statusBar").
void setStatusBarHidden(bool hidden);
void setIdleTimerDisabled(bool disabled);
void setIconBadge(int number);
[[nodiscard]] bool statusBarHidden();
[[nodiscard]] bool idleTimerDisabled();
[[nodiscard]] int iconBadge();

// Touch. The backend (or the script driver) feeds phases in stage units.
void injectTouch(TouchPhase phase, float x, float y, int id = 0);
// Sends every later phase of touch `id` to `obj` alone (null releases).
void setFocus(DisplayObject* obj, int id = 0);
[[nodiscard]] DisplayObject* focusedObject(int id = 0);
// Drops every focus held by `obj` (it is being removed).
void releaseFocus(const DisplayObject& obj);
// The listeners `injectTouch` would offer a touch at (x, y) to, topmost first.
[[nodiscard]] std::vector<std::shared_ptr<DisplayObject>> hitTest(float x, float y);

// Work the frame runs after transitions (network completions). Returns an id
// for removal.
int addFrameHook(std::function<void()> hook);
void removeFrameHook(int id);

// Runs one frame of `dtMs`: advances the clock, fires due timers, steps
// transitions, runs frame hooks. Drawing is the backend's.
void advanceFrame(double dtMs);

// How long (ms) until a timer is due or a transition moves: 0 while one is
// running, infinity when nothing is waiting. A window with nothing moving
// may sleep that long (or until input comes).
[[nodiscard]] double msUntilNextWork();

// Clears the stage, timers, transitions, hooks, focus, the trace's lines,
// the clock (back to 0, virtual, default epoch) and the device profile, so a
// test can start a fresh app in the same process. Set the epoch after it.
void resetEngine();

// A callback (timer, transition end, touch listener, hook) threw: the frame
// goes on, and the trace records kind "error" with where and what.
void reportCallbackError(const char* where, const char* what);

// Runs one callback of the frame; whatever it throws is reported as above
// and goes no further, so the callbacks after it still run. False when it
// threw.
bool runGuarded(const char* where, const std::function<void()>& fn);

} // namespace orv
