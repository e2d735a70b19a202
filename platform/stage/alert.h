#pragma once
// The phone's system alert: a title, a message and buttons on a rounded
// white panel above everything, over a dim backdrop that swallows touches.
// It reports which button was pressed, or that it was cancelled.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orv {

struct AlertEvent {
    std::string action; // "clicked" or "cancelled"
    int index = 0;      // 1-based button for "clicked"; 0 when cancelled
};
using AlertCallback = std::function<void(const AlertEvent&)>;

struct AlertHandle {
    std::uint64_t id = 0;
    [[nodiscard]] explicit operator bool() const { return id != 0; }
};

// Which buttons the keyboard reaches: Return presses `confirm`, Escape
// presses `cancel`, or closes the alert as cancelled (as a phone's back key
// does) when it is 0. Both 1-based.
struct AlertKeys {
    int confirm = 1;
    int cancel = 0;
};

// Opens an alert (no buttons gives one "OK"). The callback runs once, after
// the alert is gone, so it may open the next one.
AlertHandle showAlert(const std::string& title, const std::string& message,
                      const std::vector<std::string>& buttons, AlertCallback callback = {},
                      AlertKeys keys = {});
// Closes it as "cancelled" (nothing when it is already closed).
void cancelAlert(AlertHandle handle);

// For the automation driver: the topmost open alert.
[[nodiscard]] bool alertOpen();
bool pressAlertButton(int index); // false when no alert or no such button
bool cancelOpenAlert();           // false when no alert is open
// Return and Escape on the topmost open alert; false when none is open.
bool pressAlertDefault();
bool pressAlertCancel();

class Group;

// One engine's open alerts, oldest first (the last is on top). The engine
// owns it; the functions above act on the current engine's.
struct AlertTable {
    struct Open {
        std::uint64_t id = 0;
        std::weak_ptr<Group> group;
        AlertCallback callback;
        int buttons = 0;
        AlertKeys keys;
    };
    std::vector<Open> open;
    std::uint64_t nextId = 1;
    int raiseHook = 0; // the frame hook that keeps them above later objects
};

} // namespace orv
