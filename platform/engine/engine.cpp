#include "platform/engine/engine.h"

#include "platform/audio/audio.h"
#include "platform/base/log.h"
#include "platform/base/trace.h"
#include "platform/stage/transition.h"
#include "platform/time/timer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <exception>
#include <limits>
#include <map>

namespace orv {
namespace {

using SteadyClock = std::chrono::steady_clock;

std::int64_t realEpochNow() {
    return std::int64_t(std::time(nullptr));
}

struct TouchState {
    float xStart = 0, yStart = 0;
};

struct EngineState {
    DeviceProfile profile;
    // Clock: virtual unless the window backend asks for real time.
    double virtualNow = 0;
    bool realTime = false;
    SteadyClock::time_point realBase = SteadyClock::now();
    double realOffset = 0;
    std::int64_t epoch = realEpochNow();

    SystemEventHandler systemEvents;
    bool statusBarHidden = false;
    bool idleTimerDisabled = false;
    int badge = 0;

    std::map<int, TouchState> touches;
    std::map<int, std::weak_ptr<DisplayObject>> focus;

    std::map<int, std::function<void()>> hooks;
    int nextHookId = 1;
};

EngineState& state() {
    static EngineState s;
    return s;
}

// The trace stamps lines with this clock from the first use on.
const bool g_traceClockSet = [] {
    trace().setClock([] { return nowMs(); });
    return true;
}();

bool callListener(const std::shared_ptr<DisplayObject>& obj, TouchEvent ev) {
    // A copy: the listener may remove its own object (and so itself).
    TouchListener listener = obj->touchListener();
    if (!listener) return false;
    ev.target = obj.get();
    bool consumed = true; // a handler that threw keeps the touch
    runGuarded("touch", [&] { consumed = listener(ev); });
    return consumed;
}

// Depth first, topmost first. Returns whether the point lies on something in
// this subtree (so a group is offered the touch after its children).
bool collectHits(const std::shared_ptr<DisplayObject>& obj, float px, float py, float alphaAbove,
                 bool hiddenAbove, std::vector<std::shared_ptr<DisplayObject>>& out) {
    if (obj->isRemoved()) return false;
    const float a = alphaAbove * obj->alpha;
    const bool hidden = hiddenAbove || !obj->isVisible || a <= 0;
    if (hidden && !obj->isHitTestable) return false;

    const Affine m = obj->localToStageTransform();
    if (obj->type() == ObjectType::Group) {
        const auto& g = static_cast<const Group&>(*obj);
        if (g.clip) {
            const auto inv = m.inverse();
            if (!inv) return false;
            const Point lp = inv->apply({px, py});
            if (!g.clip->contains(lp.x, lp.y)) return false;
        }
        // A hit-testable hidden group lets its children be judged on their own.
        const bool passHidden = hidden && !obj->isHitTestable;
        const float passAlpha = hidden ? 1.0f : a;
        const auto kids = g.children();
        bool any = false;
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            any = collectHits(*it, px, py, passAlpha, passHidden, out) || any;
        if (any && obj->touchListener()) out.push_back(obj);
        return any;
    }
    const auto inv = m.inverse();
    if (!inv) return false;
    const Point lp = inv->apply({px, py});
    const bool hit = lp.x >= 0 && lp.y >= 0 && lp.x <= obj->width() && lp.y <= obj->height();
    if (hit && obj->touchListener()) out.push_back(obj);
    return hit;
}

} // namespace

// ---- Device profiles ----------------------------------------------------

namespace {
struct ProfileRow {
    const char* name;
    const char* platform;
    const char* model;
    int w, h;
};
constexpr ProfileRow kProfiles[] = {
    {"iphone5", "iPhone OS", "iPhone", 640, 1136},
    {"iphone4", "iPhone OS", "iPhone", 640, 960},
    {"ipad", "iPhone OS", "iPad", 768, 1024},
    {"ipad-retina", "iPhone OS", "iPad", 1536, 2048},
    {"android-phone", "Android", "Android Phone", 720, 1280},
    {"android-tablet", "Android", "Android Tablet", 1600, 2560},
};
} // namespace

bool deviceProfileByName(const std::string& name, DeviceProfile& out) {
    for (const auto& row : kProfiles) {
        if (name != row.name) continue;
        DeviceProfile p;
        p.name = row.name;
        p.platformName = row.platform;
        p.model = row.model;
        p.pixelWidth = row.w;
        p.pixelHeight = row.h;
        p.environment = out.environment; // --simulator is decided separately
        out = std::move(p);
        return true;
    }
    return false;
}

std::vector<std::string> deviceProfileNames() {
    std::vector<std::string> names;
    for (const auto& row : kProfiles)
        names.emplace_back(row.name);
    return names;
}

void setDeviceProfile(DeviceProfile profile) {
    state().profile = std::move(profile);
}
const DeviceProfile& deviceProfile() {
    return state().profile;
}

// ---- Clock --------------------------------------------------------------

double nowMs() {
    const auto& s = state();
    if (!s.realTime) return s.virtualNow;
    const std::chrono::duration<double, std::milli> d = SteadyClock::now() - s.realBase;
    return s.realOffset + d.count();
}

std::int64_t wallClockSeconds() {
    // The small bias keeps 60 frames of 1000/60 ms at exactly one second.
    return state().epoch + std::int64_t(std::floor((nowMs() + 1e-6) / 1000.0));
}

void setRealTimeClock(bool realTime) {
    auto& s = state();
    if (realTime == s.realTime) return;
    if (realTime) {
        s.realOffset = s.virtualNow;
        s.realBase = SteadyClock::now();
    } else {
        s.virtualNow = nowMs();
    }
    s.realTime = realTime;
}

bool realTimeClock() {
    return state().realTime;
}
void setEpochSeconds(std::int64_t epoch) {
    state().epoch = epoch;
}
std::int64_t epochSeconds() {
    return state().epoch;
}

// ---- Application events and phone chrome ---------------------------------

void setSystemEventHandler(SystemEventHandler handler) {
    state().systemEvents = std::move(handler);
}

void dispatchSystemEvent(const std::string& type) {
    auto handler = state().systemEvents; // may replace itself
    if (handler) runGuarded("systemEvent", [&] { handler(type); });
}

void setStatusBarHidden(bool hidden) {
    state().statusBarHidden = hidden;
    trace().record("statusBar", {{"hidden", hidden}});
}

void setIdleTimerDisabled(bool disabled) {
    state().idleTimerDisabled = disabled;
}

void setIconBadge(int number) {
    state().badge = number;
    trace().record("badge", {{"number", number}});
}

bool statusBarHidden() {
    return state().statusBarHidden;
}
bool idleTimerDisabled() {
    return state().idleTimerDisabled;
}
int iconBadge() {
    return state().badge;
}

// ---- Touch --------------------------------------------------------------

std::vector<std::shared_ptr<DisplayObject>> hitTest(float x, float y) {
    std::vector<std::shared_ptr<DisplayObject>> out;
    Group& root = stage();
    const auto kids = root.children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        collectHits(*it, x, y, root.alpha, !root.isVisible, out);
    return out;
}

void injectTouch(TouchPhase phase, float x, float y, int id) {
    auto& s = state();
    auto found = s.touches.find(id);
    if (phase == TouchPhase::Began || found == s.touches.end())
        found = s.touches.insert_or_assign(id, TouchState{x, y}).first;
    TouchEvent ev;
    ev.phase = phase;
    ev.x = x;
    ev.y = y;
    ev.xStart = found->second.xStart;
    ev.yStart = found->second.yStart;
    ev.id = id;

    const bool last = phase == TouchPhase::Ended || phase == TouchPhase::Cancelled;
    std::shared_ptr<DisplayObject> focused;
    if (auto f = s.focus.find(id); f != s.focus.end()) {
        focused = f->second.lock();
        if (!focused || focused->isRemoved()) {
            s.focus.erase(f);
            focused.reset();
        }
    }
    if (focused) {
        callListener(focused, ev);
    } else {
        for (const auto& obj : hitTest(x, y)) {
            if (obj->isRemoved()) continue; // removed by a handler above it
            if (callListener(obj, ev)) break;
        }
    }
    if (last) {
        // The touch is over: its focus ends with it, so the next touch is
        // hit-tested afresh even when a handler forgot to let go.
        state().touches.erase(id);
        state().focus.erase(id);
    }
}

void setFocus(DisplayObject* obj, int id) {
    auto& s = state();
    if (!obj || obj->isRemoved()) {
        s.focus.erase(id);
        return;
    }
    s.focus[id] = obj->weak_from_this();
}

DisplayObject* focusedObject(int id) {
    auto& s = state();
    auto f = s.focus.find(id);
    if (f == s.focus.end()) return nullptr;
    auto o = f->second.lock();
    return o && !o->isRemoved() ? o.get() : nullptr;
}

void releaseFocus(const DisplayObject& obj) {
    auto& s = state();
    for (auto it = s.focus.begin(); it != s.focus.end();) {
        auto o = it->second.lock();
        if (!o || o.get() == &obj)
            it = s.focus.erase(it);
        else
            ++it;
    }
}

// ---- Frame --------------------------------------------------------------

int addFrameHook(std::function<void()> hook) {
    auto& s = state();
    const int id = s.nextHookId++;
    s.hooks.emplace(id, std::move(hook));
    return id;
}

void removeFrameHook(int id) {
    state().hooks.erase(id);
}

double msUntilNextWork() {
    const double now = nowMs();
    double ms = std::numeric_limits<double>::infinity();
    if (const auto t = nextTimerDueMs()) ms = std::min(ms, *t - now);
    if (const auto t = nextTransitionMotionMs()) ms = std::min(ms, *t - now);
    return std::max(0.0, ms);
}

void advanceFrame(double dtMs) {
    auto& s = state();
    if (!s.realTime) s.virtualNow += std::max(0.0, dtMs);
    const double now = nowMs();

    fireDueTimers(now);
    stepTransitions(now);

    std::vector<int> ids;
    for (const auto& [id, h] : s.hooks)
        ids.push_back(id);
    for (const int id : ids) {
        auto it = s.hooks.find(id);
        if (it == s.hooks.end() || !it->second) continue;
        const auto hook = it->second; // the hook may remove itself
        runGuarded("frameHook", hook);
    }
}

void resetEngine() {
    Group& root = stage();
    const auto kids = root.children();
    for (const auto& k : kids)
        k->removeSelf();
    root.setTouchListener(nullptr);
    root.x = root.y = root.rotation = 0;
    root.xScale = root.yScale = root.alpha = 1;
    root.isVisible = true;

    cancelAllTimers();
    cancelAllTransitions();
    timerManager().cancelAll();
    // The timers that end silent sounds are gone: free their channels too,
    // or a later app in this process would find every channel busy.
    resetAudio();

    auto& s = state();
    const int nextHook = s.nextHookId; // ids stay unique, so a stale one removes nothing
    s = EngineState{};
    s.nextHookId = nextHook;
    trace().setClock([] { return nowMs(); });
    trace().clear();
}

void reportCallbackError(const char* where, const char* what) {
    trace().record("error", {{"where", where}, {"what", what}});
    logLine(std::string("error in ") + where + " callback: " + what);
}

bool runGuarded(const char* where, const std::function<void()>& fn) {
    try {
        if (fn) fn();
        return true;
    } catch (const std::exception& e) {
        reportCallbackError(where, e.what());
    } catch (...) {
        reportCallbackError(where, "unknown exception");
    }
    return false;
}

} // namespace orv
