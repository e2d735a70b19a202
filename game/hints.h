#pragma once
// The question screen's hint row: the bomb and reveal buttons and the
// buttons that ask friends for help. A reveal fixes one right letter on its
// slot; a bomb takes up to three letters that are not in the word off the
// board.
#include "platform/base/files.h"
#include "platform/stage/display.h"
#include "setup/layers.h"
#include "setup/rules.h"
#include "ui/widgets.h"

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace orv {

struct Lang;
struct QuestionGroup;
struct ScreenFeatures;

// Name of the timer-manager timer that pops the hint buttons every 5 s.
inline constexpr const char* hintPopperTimer = "hintpopper";

// The round icon of a hint button's picture (100 x 46) ends this far from
// its left edge; the count label keeps to the right of it.
inline constexpr float kHintIconRight = 41;

// The count label of a hint button: the number, or the "get more" text at 0.
struct HintLabel {
    std::string text;
    float size = 24;
};
[[nodiscard]] HintLabel hintLabelFor(const Lang& lang, int count);

// Redraws the count of the question screen's `kind` button, when a question screen is shown: hints
// credited from anywhere (a bonus action, a push message) show at once.
void refreshHintButton(const Layers& layers, HintKind kind);

struct HintRow;

struct HintButton : Group {
    HintKind hintType = HintKind::Reveal;
    std::shared_ptr<Image> img;
    std::shared_ptr<Group> txtG; // the count label
    int currentValue = 0;
    float yy = 440;
    std::weak_ptr<HintRow> row;
    // Redraws the count label (only while a question is shown).
    void updateValue();
};

struct ShareButton : Group {
    std::string service; // "facebook" or "email"
    std::shared_ptr<Image> img;
    Pressable press;
};

struct HintRow : Group {
    std::map<HintKind, std::shared_ptr<HintButton>> hintButtons;
    // Not on Android, nor where the machine cannot post or mail.
    std::shared_ptr<ShareButton> fbBtn;
    std::shared_ptr<ShareButton> emailBtn;
    std::string shareFileName = "OrvindaHelp.jpg";
    Dir shareDir = Dir::Cache; // the mail program may attach it after the game has gone
    std::shared_ptr<Group> sg; // the help picture overlay, while it exists
    std::weak_ptr<QuestionGroup> owner;
    const ScreenFeatures* features = nullptr; // opens the hint menu, shares the picture

    bool pressHint(const TouchEvent& event, HintButton& button);
    void useReveal();
    void revealAction();
    void useBomb();
    void bombAction();
    std::shared_ptr<HintButton> createHintButton(HintKind kind);

    // Asking friends: a button whose release shares the help picture by
    // "email" or on "facebook".
    std::shared_ptr<ShareButton> createHintShaerBtn(const std::string& service);
    void createShareButtons();
    void sharePic(const std::string& service);
    // Composes the help picture on the screen, captures it as shareFileName
    // in shareDir, and puts the screen back exactly as it was.
    void prepareScreenShot();
    void takeScreenShot();
    void restoreScreenShot();
    void shareOnEmail();
    void shareOnFb();

private:
    // What the help picture changed on the screen.
    struct ShotState {
        float barAlpha = 1, rowAlpha = 1, keyboardAlpha = 1, badgeAlpha = 1;
        float answerY = 0, photosY = 0;
        std::array<float, 4> rotation{};
        std::array<float, 4> captionAlpha{};
    };
    std::optional<ShotState> shot;
};

// Builds the hint row of `q` with its buttons, the ask-friends buttons and
// the periodic pop; the question screen holds it as `hg`.
std::shared_ptr<HintRow> createHintButtons(QuestionGroup& q);

} // namespace orv
