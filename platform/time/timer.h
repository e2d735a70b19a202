#pragma once
// One-shot (or repeating) engine timers and the named timer manager.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orv {

// What a timer can belong to (display objects do): its timers are cancelled
// with it, and none fires once it is removed.
class TimerOwner {
public:
    [[nodiscard]] bool isRemoved() const { return removed_; }

protected:
    TimerOwner() = default;
    ~TimerOwner() = default;
    bool removed_ = false;
};

struct TimerHandle {
    std::uint64_t id = 0;
    [[nodiscard]] explicit operator bool() const { return id != 0; }
};

// Calls fn after `ms`; `iterations` times (0 = for ever). With an owner the
// timer dies with the object.
TimerHandle performWithDelay(double ms, std::function<void()> fn, int iterations = 1);
TimerHandle performWithDelay(const std::shared_ptr<TimerOwner>& owner, double ms,
                             std::function<void()> fn, int iterations = 1);
void cancelTimer(TimerHandle handle);
void cancelTimers(const TimerOwner& owner);
// True while the timer is still to fire.
[[nodiscard]] bool timerActive(TimerHandle handle);

// The frame loop: fires every timer due at `nowMs` (due-time order, creation
// order for ties). Timers made by these callbacks wait for the next frame.
void fireDueTimers(double nowMs);
// When the next timer is due (clock ms), if any is waiting.
[[nodiscard]] std::optional<double> nextTimerDueMs();

// One engine's timers (id order = creation order). The engine owns it; the
// functions above act on the current engine's.
struct TimerTable {
    struct Timer {
        double due = 0;
        double delay = 0;
        int remaining = 1; // 0: for ever
        std::function<void()> fn;
        bool owned = false;
        std::weak_ptr<TimerOwner> owner;
    };
    std::map<std::uint64_t, Timer> timers;
    std::uint64_t nextId = 1;
};

// Named timers: delay, repeat count (0 repeats for ever), cancel one or all.
// Building a new screen cancels them all, so effects of the old screen never
// fire into the new one.
class TimerManager {
public:
    // Creates (replacing a running timer of the same name). An empty name
    // makes an anonymous timer, still dropped by cancelAll().
    void create(const std::string& name, double delayMs, std::function<void()> fn, int repeat = 1);
    void cancel(const std::string& name);
    void cancelAll();
    [[nodiscard]] bool exists(const std::string& name) const;

private:
    std::map<std::string, TimerHandle> named_;
    std::vector<TimerHandle> anonymous_;
};
// The current engine's named timers.
TimerManager& timerManager();

} // namespace orv
