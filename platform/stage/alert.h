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

// Which button is the question's confirming one (Return presses it) and
// which its dismissing one (Escape presses it), both 1-based. Every alert
// states both, by role: there is no default, so a new question cannot leave
// Return on its Cancel button. A lone button is both.
struct ConfirmButton {
    int index;
};
struct DismissButton {
    int index;
};
struct AlertRoles {
    constexpr AlertRoles(ConfirmButton c, DismissButton d) : confirm(c.index), dismiss(d.index) {}
    // The one button of a notice ("OK").
    [[nodiscard]] static constexpr AlertRoles single() {
        return {ConfirmButton{1}, DismissButton{1}};
    }
    int confirm;
    int dismiss;
};

// Opens an alert (no buttons gives one "OK"). The callback runs once, after
// the alert is gone, so it may open the next one. Roles that name a button
// the alert does not have, or one button for both roles of a question with
// more than one, are refused: nothing opens and the handle is empty.
// Title and message are cut (with an ellipsis) where they would push the
// buttons off the screen.
AlertHandle showAlert(const std::string& title, const std::string& message,
                      const std::vector<std::string>& buttons, AlertRoles roles,
                      AlertCallback callback = {});
// Closes it as "cancelled" (nothing when it is already closed).
void cancelAlert(AlertHandle handle);

// For the automation driver: the topmost open alert.
[[nodiscard]] bool alertOpen();
bool pressAlertButton(int index); // false when no alert or no such button
bool cancelOpenAlert();           // false when no alert is open
// Return (its confirming button) and Escape (its dismissing one) on the
// topmost open alert; false when none is open.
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
        AlertRoles roles = AlertRoles::single();
    };
    std::vector<Open> open;
    std::uint64_t nextId = 1;
    int raiseHook = 0; // the frame hook that keeps them above later objects
};

} // namespace orv
