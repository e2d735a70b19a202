#pragma once
// Buttons, overlays and effects shared by every screen: the press feel, the
// pop-in, the fade-in, the menu plate, the status message, the plate that
// blocks touches beneath an overlay, and centring.
#include "platform/stage/display.h"
#include "platform/stage/transition.h"
#include "ui/text_layout.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace orv {

// Press state of anything that uses the shared press behaviour: its resting
// height (taken on the first touch) and whether it has fired.
struct Pressable {
    std::optional<float> yy;
    bool pressed = false;
};

// The press feel of every control in the game: it sinks `sink` below its
// resting height `restY` on "began" and comes back on any other phase. True on
// "ended", the one phase on which the control acts.
bool pressPhase(const TouchEvent& event, DisplayObject& obj, float restY, float sink);

// The press feel of icons and close buttons that grow instead: `grown` times
// their size on "began", back to 1 on any other phase. True on "ended".
bool pressGrowPhase(const TouchEvent& event, DisplayObject& obj, float grown);

// The shared press behaviour for controls that keep a `Pressable`: sink on
// "began", act on "ended", come back on anything else; a fired, non
// re-pressable control ignores later touches. Always consumes the touch.
bool touchPop(const TouchEvent& event, DisplayObject& obj, Pressable& state, float sink,
              const std::function<void()>& action, bool rePressable);

struct ButtonSettings {
    std::string txt = " ";
    std::string font;
    float txtSize = 62;
    RgbColor color{0, 0, 0};
    RgbColor bgcolor{255, 255, 255};
    std::function<void()> func; // none: the button does not react
    bool rePressable = false;
    float xWholeScaler = 1, yWholeScaler = 1;
};

// A caption button: an upper-cased boxed caption that presses like every
// other button of the game.
struct CaptionButton : Group {
    std::shared_ptr<BoxedText> txtGroup;
    Pressable press;
};
std::shared_ptr<CaptionButton> createButton(const ButtonSettings& settings = {});

// Elastic pop-in from 0.2 of the size, now or after `delayMs` (through the
// timer manager, so building a new screen drops it). Does nothing for an
// object removed in the meantime.
void popEffect(const std::shared_ptr<DisplayObject>& obj, double delayMs = 0);

// Fades from `from` to `to` over `timeMs`.
TransitionHandle animateAlpha(const std::shared_ptr<DisplayObject>& obj, double timeMs = 200,
                              float to = 1, float from = 0);

// A dark, translucent rounded plate 20 units larger than its content.
std::shared_ptr<Rect> createInfoPlate(float contentWidth, float contentHeight);

// The status message: shown above everything for `timeMs` between its
// fades; each one shown replaces the one of the same StatusMessage still in
// view. A touch removes it without consuming the touch. Start-up owns the
// one of the run.
class StatusMessage {
public:
    // Shown in the rules' app font; `rules` outlive this object.
    explicit StatusMessage(const Rules& rules) : rules_(rules) {}

    // Null (nothing shown) for no message.
    std::shared_ptr<DisplayObject> show(const std::optional<std::string>& message,
                                        std::optional<float> x = {}, std::optional<float> y = {},
                                        double timeMs = 2500);

private:
    const Rules& rules_;
    std::weak_ptr<DisplayObject> inView_;
};

// A transparent but hit-testable plate over the whole stage that consumes
// every touch; overlays put it first so nothing beneath can be touched.
std::shared_ptr<Rect> createTouchCancelPlate();

// Centres the object on the screen along the axes whose flag is true.
void alignObj(DisplayObject& obj, bool horizontal = true, bool vertical = true);

} // namespace orv
