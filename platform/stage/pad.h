#pragma once
// The gamepad: its buttons arrive as keys the game already listens to (the
// D-pad as the arrows, B as Escape, the others under names of their own),
// from a real controller and from the automation driver alike.
#include <optional>
#include <string>
#include <string_view>

namespace orv {

enum class PadButton { A, B, X, Y, Start, Back, Up, Down, Left, Right };

// "a", "b", "x", "y", "start", "back", "up", "down", "left", "right".
[[nodiscard]] std::optional<PadButton> padButtonNamed(std::string_view name);
// The key a button is heard as: "PadA", "Escape", "PadX", "PadY",
// "PadStart", "PadBack", "Up", "Down", "Left", "Right".
[[nodiscard]] std::string padKey(PadButton button);
// Hands the button to the key listeners; false when none listens.
bool dispatchPad(PadButton button);

// A direction held on the D-pad or the stick moves once at once, then
// again after a pause and steadily while it is held.
class PadRepeat {
public:
    static constexpr double kFirstDelayMs = 400;
    static constexpr double kRepeatMs = 130;
    // The direction held now (none when released), at `nowMs`: the move
    // due now, if any.
    std::optional<PadButton> update(std::optional<PadButton> held, double nowMs);
    // When the next repeat is due while a direction is held.
    [[nodiscard]] std::optional<double> nextDueMs() const;

private:
    std::optional<PadButton> held_;
    double dueMs_ = 0;
};

// The stick's direction: the axis furthest out, once past the dead zone
// (axes from -32768 to 32767, y growing downward).
[[nodiscard]] std::optional<PadButton> stickDirection(int x, int y);

} // namespace orv
