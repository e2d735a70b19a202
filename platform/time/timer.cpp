/*
 * Keeps delayed callbacks in the current engine's table and runs them when the frame loop calls
 * fireDueTimers(). Both performWithDelay() forms go through add(), which stamps a due time from
 * nowMs(), so the time passed to fireDueTimers() has to come from the same clock. A handle is just
 * a table id: it holds nothing alive, and cancelling one whose timer has gone does nothing.
 * TimerManager keeps such handles by name on top of the table, so it has to ask timerActive()
 * whether one still waits.
 */
#include "platform/time/timer.h"

#include "platform/base/callbacks.h"
#include "platform/base/current.h"
#include "platform/time/clock.h"

#include <algorithm>
#include <map>
#include <vector>

namespace orv {
namespace {

constexpr double kEps = 1e-6; // see transition.cpp: frame sums are inexact

using Timer = TimerTable::Timer;

TimerTable& table() {
    return Current<TimerTable>::require();
}

TimerHandle add(double ms, std::function<void()> fn, int iterations,
                const std::shared_ptr<TimerOwner>* owner) {
    // An empty callback makes no timer. The handle returned has id 0, which the table does not
    // give out because its ids start at 1.
    if (!fn) return {};
    Timer t;
    t.delay = std::max(0.0, ms);
    t.due = nowMs() + t.delay;
    t.remaining = iterations <= 0 ? 0 : iterations;
    t.fn = std::move(fn);
    // The flag tells a timer that never had an owner from one whose owner has died; the weak
    // pointer locks to null in both cases.
    if (owner) {
        t.owned = true;
        t.owner = *owner;
    }
    auto& tt = table();
    const std::uint64_t id = tt.nextId++;
    tt.timers.emplace(id, std::move(t));
    return {id};
}

} // namespace

TimerHandle performWithDelay(double ms, std::function<void()> fn, int iterations) {
    return add(ms, std::move(fn), iterations, nullptr);
}

TimerHandle performWithDelay(const std::shared_ptr<TimerOwner>& owner, double ms,
                             std::function<void()> fn, int iterations) {
    if (!owner || owner->isRemoved()) return {};
    return add(ms, std::move(fn), iterations, &owner);
}

void cancelTimer(TimerHandle handle) {
    // Owners removed after their engine is gone have nothing left to cancel.
    if (auto* tt = Current<TimerTable>::get()) tt->timers.erase(handle.id);
}

// Also sweeps out timers whose owner has already been destroyed. An owner in its own destructor is
// covered by that, as its weak pointers no longer lock by then.
void cancelTimers(const TimerOwner& owner) {
    auto* tt = Current<TimerTable>::get();
    if (!tt) return;
    auto& timers = tt->timers;
    for (auto it = timers.begin(); it != timers.end();) {
        const Timer& t = it->second;
        if (t.owned) {
            auto o = t.owner.lock();
            if (!o || o.get() == &owner) {
                it = timers.erase(it);
                continue;
            }
        }
        ++it;
    }
}

bool timerActive(TimerHandle handle) {
    auto& timers = table().timers;
    return timers.count(handle.id) != 0;
}

std::optional<double> nextTimerDueMs() {
    auto& timers = table().timers;
    std::optional<double> first;
    for (const auto& [id, t] : timers)
        if (!first || t.due < *first) first = t.due;
    return first;
}

void fireDueTimers(double now) {
    auto& timers = table().timers;
    struct Due {
        double due;
        std::uint64_t id;
    };
    // Ids are collected first, not iterators, because callbacks may add or erase timers while the
    // list is worked through. Timers they add are not in the list.
    std::vector<Due> due;
    for (const auto& [id, t] : timers)
        if (t.due <= now + kEps) due.push_back({t.due, id});
    std::stable_sort(due.begin(), due.end(), [](const Due& l, const Due& r) {
        return l.due != r.due ? l.due < r.due : l.id < r.id;
    });

    for (const Due& d : due) {
        auto it = timers.find(d.id);
        if (it == timers.end()) continue; // cancelled by an earlier callback
        Timer& t = it->second;
        if (t.owned) {
            auto o = t.owner.lock();
            if (!o || o->isRemoved()) {
                timers.erase(it);
                continue;
            }
        }
        // Book-keep before the call: the callback may cancel or replace this
        // very timer, and a repeat never fires twice in one frame.
        std::function<void()> fn = t.fn;
        // 1 means this is the last run. 0 repeats for ever, so it must reach the other branch and
        // is not counted down.
        if (t.remaining == 1) {
            timers.erase(it);
        } else {
            if (t.remaining > 1) --t.remaining;
            // Counts from the old due time, so late frames do not add up: due 100, delay 100,
            // fired at 116 gives 200, not 216. Fired at 350, 200 is already past, so the next is
            // 450.
            t.due += t.delay;
            if (t.due <= now + kEps) t.due = now + t.delay; // after a stall: no burst
        }
        runGuarded("timer", fn);
    }
}

// ---- Timer manager ------------------------------------------------------

void TimerManager::create(const std::string& name, double delayMs, std::function<void()> fn,
                          int repeat) {
    // Drops the handles of finished timers, or the list would grow with each anonymous timer until
    // cancelAll().
    std::erase_if(anonymous_, [](TimerHandle h) { return !timerActive(h); });
    const TimerHandle h = performWithDelay(delayMs, std::move(fn), repeat);
    if (name.empty()) {
        anonymous_.push_back(h);
        return;
    }
    // The old timer must go before its handle is overwritten, or it could no longer be cancelled
    // by name.
    cancel(name);
    named_[name] = h;
}

void TimerManager::cancel(const std::string& name) {
    auto it = named_.find(name);
    if (it == named_.end()) return;
    cancelTimer(it->second);
    named_.erase(it);
}

void TimerManager::cancelAll() {
    // Move out first: a cancelled timer's owner may not call back into us,
    // but keep the containers valid whatever happens.
    auto named = std::move(named_);
    auto anon = std::move(anonymous_);
    named_.clear();
    anonymous_.clear();
    for (const auto& [n, h] : named)
        cancelTimer(h);
    for (const auto h : anon)
        cancelTimer(h);
}

// A name stays in the map after its timer has run out, so finding it is not enough.
bool TimerManager::exists(const std::string& name) const {
    auto it = named_.find(name);
    return it != named_.end() && timerActive(it->second);
}

TimerManager& timerManager() {
    return Current<TimerManager>::require();
}

} // namespace orv
