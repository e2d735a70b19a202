#pragma once
// What desktop players expect from the keyboard: a typed letter taps a free
// keyboard tile with that letter (or, lacking one, a letter it stands in
// for: e for É), Backspace taps the rightmost movable answer tile back,
// Return presses the default button of what is shown (an alert's confirming
// button, Next word, Play), Escape closes the topmost thing (an alert as its
// cancel button, an enlarged photo, a menu) or goes back. Page Up, Page
// Down, Home and End scroll the list in view; F1 shows the page of keys.
#include "game/screen_features.h"
#include "platform/stage/keys.h"
#include "setup/rules.h"

#include <memory>
#include <string>

namespace orv {

struct QuestionGroup;
struct MainMenu;

// Start-up owns the one of the run and listens with it while the game runs.
class DesktopKeys final : public KeyListener {
public:
    // `screens` (the layers, the hint menu) outlive this object.
    explicit DesktopKeys(const ScreenFeatures& screens) : screens_(screens) {}

    // One key as the keyboard sends it ("a", "ø", or a name: "Backspace",
    // "Tab", "PageDown", see isKeyName) or a gamepad button ("PadA", "PadX",
    // "PadY", "PadStart", "PadBack").
    void keyPressed(const std::string& key) override;

private:
    [[nodiscard]] bool menuOpen() const;
    [[nodiscard]] std::shared_ptr<QuestionGroup> playableQuestion() const;
    void typeLetter(const std::string& key) const;
    void takeBack() const;
    void goBack() const;
    [[nodiscard]] std::shared_ptr<MainMenu> shownMainMenu() const;
    void useHint(HintKind kind) const;
    void padStart() const;
    void padBack() const;

    const ScreenFeatures& screens_;
};

} // namespace orv
