#pragma once
// What the push module needs of the engine besides its services: one-shot
// delays that outlive screen changes (a new main menu cancels the timer
// manager's timers, and a pending grant or the launch flag must not be lost
// with them), and the system alert that asks the player.
#include "platform/stage/alert.h"
#include "platform/time/timer.h"

#include <functional>
#include <string>
#include <vector>

namespace orv {

class PushTimers {
public:
    virtual ~PushTimers() = default;
    virtual TimerHandle after(double ms, std::function<void()> fn) = 0;
    virtual void cancel(TimerHandle handle) = 0;
    [[nodiscard]] virtual bool active(TimerHandle handle) const = 0;
};

class PushAlerts {
public:
    virtual ~PushAlerts() = default;
    virtual void ask(const std::string& title, const std::string& message,
                     const std::vector<std::string>& buttons, AlertRoles roles,
                     AlertCallback done) = 0;
};

// The engine's one-shot timers.
class EngineTimers final : public PushTimers {
public:
    TimerHandle after(double ms, std::function<void()> fn) override {
        return performWithDelay(ms, std::move(fn));
    }
    void cancel(TimerHandle handle) override { cancelTimer(handle); }
    bool active(TimerHandle handle) const override { return timerActive(handle); }
};

// The platform's native alert.
class SystemAlerts final : public PushAlerts {
public:
    void ask(const std::string& title, const std::string& message,
             const std::vector<std::string>& buttons, AlertRoles roles,
             AlertCallback done) override {
        (void)showAlert(title, message, buttons, roles, std::move(done));
    }
};

} // namespace orv
