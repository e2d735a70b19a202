#pragma once
// The question screen: four photos sharing one idea, the level badge, the
// answer row, the letter keyboard and the hint row, plus the operations the
// win panel, hints, tutorial and ask-friends features hang on it.
//
// Every piece is a display group with named members, so scripts find them by
// name in the scene dump: q, imgG, photo, lvl, wc, slot, answerTile, kb, tile, hg.
#include "content/content.h"
#include "game/question_flow.h"
#include "game/screen_features.h"
#include "platform/base/files.h"
#include "platform/stage/display.h"
#include "platform/stage/transition.h"
#include "ui/key_actions.h"
#include "ui/widgets.h"

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orv {

struct QuestionGroup;
struct ScreenFeatures;

// What the category screen hands a new question screen.
struct QuestionOptions {
    std::string word;    // lower case; may hold blanks
    std::string wordKey; // names the photo folder
    std::string letters; // the filler letters
    std::string category;
    int categoryLength = 0;
    int number = 0;
    int level = 0;
    std::vector<Credit> creditName;      // four entries, one per photo
    std::vector<Credit> creditSite;      // the same entries
    std::weak_ptr<QuestionFlow> parentG; // the category screen
    // The rules, sharing and the hint menu, from the category screen;
    // start-up owns them. Never null.
    const ScreenFeatures* features = nullptr;
};

// ---- Photos -----------------------------------------------------------------

// "(c) name - site" on a dark strip, transparent unless its photo is enlarged.
struct CreditCaption : Group {
    std::shared_ptr<Rect> plate;
    std::shared_ptr<Text> txt;
};

struct Photo : Group {
    std::shared_ptr<Image> plate; // the frame
    std::shared_ptr<Image> img;   // the photo itself
    float xx = 0, yy = 0;         // home position in the grid
    int rrot = 0;                 // tilt in whole degrees
    bool isShown = false;         // enlarged
    std::shared_ptr<CreditCaption> info;
    int cell = 0; // grid cell 1..4 (upper left, upper right, lower left, lower right)
    TransitionHandle transition;
    TransitionHandle infoTransition;
};

struct LevelBadge : Group {
    std::shared_ptr<Image> star;
    std::shared_ptr<Text> caption; // "LEVEL"
    std::shared_ptr<Text> number;
};

struct PhotoGroup : Group {
    std::shared_ptr<Rect> imgFade; // swallows touches while not transparent
    std::array<std::shared_ptr<Photo>, 4> imgs;
    std::shared_ptr<LevelBadge> lvl;
    TransitionHandle fadeTransition;
};

// ---- Keyboard ---------------------------------------------------------------

struct KeyTile : Group {
    std::string value;
    bool isCorrect = false;
    float xx = 0, yy = 0; // home position
    std::shared_ptr<Image> img;
    std::shared_ptr<Text> txt;
    TransitionHandle transition;
    // Grows from a fifth of its size to full size (400 ms, elastic).
    void pop();
    // On the keyboard: visible (opacity above 0).
    [[nodiscard]] bool onKeyboard() const { return alpha > 0; }
};

struct Keyboard : Group {
    std::vector<std::string> letters;                   // shuffled
    std::vector<std::shared_ptr<KeyTile>> tiles;        // keyboard order
    std::vector<std::shared_ptr<KeyTile>> correctTiles; // shuffled; hints take from the end
    std::vector<std::shared_ptr<KeyTile>> wrongLetters; // shuffled surplus tiles
    // Hides a tile at once (the hints use it).
    void hideTileAnimation(KeyTile& tile);
};

// ---- Answer row -------------------------------------------------------------

struct Slot;

struct AnswerTile : Group {
    std::string value;
    int number = 0;                    // its slot
    std::weak_ptr<Slot> parentTile;    // the slot
    std::weak_ptr<Group> originalTile; // the keyboard tile; for a blank, the slot itself
    float xx = 0, yy = 0;              // home position in the row
    bool isFixed = false;              // orange (reveal or blank): no touch
    bool isWinTile = false;            // white but fixed (the win panel's word)
    std::shared_ptr<Image> base;
    std::shared_ptr<Image> red;   // transparent except while flashing
    std::shared_ptr<Image> green; // transparent except while flashing
    std::shared_ptr<Text> txt;
    std::weak_ptr<QuestionGroup> owner;
    // Takes the tile off its slot; with giveBack its keyboard tile returns.
    void tileSelfRemover(bool giveBack);
};

struct Slot : Group {
    std::string value; // its character of the word
    int number = 0;    // from 1
    bool isEmpty = true;
    std::shared_ptr<AnswerTile> childTile;
    std::string tileValue;        // letter of the last answer tile placed here
    bool isUsedBySpecial = false; // chosen by a reveal
    std::shared_ptr<Image> img;
};

struct AnswerRow : Group {
    int count = 0;                                   // characters of the word, blanks included
    std::string tileFont;                            // the letters' font
    std::vector<std::shared_ptr<Slot>> slots;        // in order
    std::vector<std::shared_ptr<Slot>> emptyLetters; // the blanks' slots
    std::weak_ptr<QuestionGroup> owner;

    // Centre of slot `number` in the row's own units (the row is centred on
    // its origin).
    [[nodiscard]] float slotX(int number) const;
    [[nodiscard]] std::shared_ptr<Slot> slot(int number) const;
    // A slot (isSlot) or an answer tile on slot `number`. `source` is the
    // keyboard tile (or the slot itself for a blank).
    std::shared_ptr<Group> createTile(const std::string& letter, bool isSlot, int number,
                                      const std::shared_ptr<Group>& source, bool isFixed,
                                      bool isWinTile);
    // With a slot number: a fixed tile there; without: a movable tile on the
    // leftmost empty slot.
    void addLetter(const std::string& letter, const std::shared_ptr<Group>& source,
                   std::optional<int> number = {});
    // The red or green wave over the answer tiles: with n slots, the picture
    // of slot j's tile fades in over 80 ms from 40 j - 1 ms on and out again
    // from 40 n + 40 j - 1 ms on.
    void flashWave(std::shared_ptr<Image> AnswerTile::*picture);
};

// ---- Hint row (bomb and reveal, ask friends) ---------------------------------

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

// ---- The question screen ----------------------------------------------------

struct QuestionGroup : Group, KeyActions {
    QuestionOptions opt;
    int number = 0;
    int level = 0;
    std::string word;
    std::string wordKey;
    std::string wordNoSpace;
    std::vector<std::string> wordArray; // the word's characters
    std::string letters;                // the keyboard's letters
    std::string category;
    int categoryLength = 0;
    std::vector<Credit> creditName;
    std::vector<Credit> creditSite;
    bool categoryIsComplete = false;
    bool canPressButtons = true;
    std::optional<bool> canAddLetters; // unset at first; false while the row is full

    std::shared_ptr<PhotoGroup> imgG;
    std::shared_ptr<AnswerRow> wc;
    std::shared_ptr<Keyboard> kb;
    std::shared_ptr<HintRow> hg;
    std::shared_ptr<Group> winGroup;     // the win panel, while shown
    std::shared_ptr<Group> tut;          // the tutorial, while shown
    std::weak_ptr<QuestionFlow> parentG; // the category screen: the Next button asks it

    // Set while the win panel is built.
    bool isLevelBonus = false;
    int levelBonusStep = 0;
    std::optional<int> nextLevel;
    bool noLevelBonus = false;

    // Letters and judging.
    void inputLetter(const std::string& letter, const std::shared_ptr<Group>& source,
                     std::optional<int> number = {});
    void checkIfDone();
    void wrong();
    void showWord(const std::string& text);
    [[nodiscard]] static std::vector<std::string> wordToArray(const std::string& text);
    // True while a photo is enlarged (the fade plate covers the screen).
    [[nodiscard]] bool photoShown() const;
    // Escape over an enlarged photo puts it back first.
    bool pressCancel() override;

    // The word solved, the win panel and the tutorial.
    void won();
    void showWinGroup();
    void animateOut();
    void showTutorial();

    // The rules of the run, from what start-up handed the screen.
    [[nodiscard]] const Rules& rules() const { return opt.features->rules; }
    // The texts of the run, in the current language.
    [[nodiscard]] const Lang& texts() const { return opt.features->lang; }
    // The settings bag of the run (the sound switch).
    [[nodiscard]] PropertyBag& propertyBag() const { return opt.features->propertyBag; }
    // The game store of the run (the progress, the hint counters).
    [[nodiscard]] Db& db() const { return opt.features->db; }

    [[nodiscard]] std::shared_ptr<QuestionGroup> self() {
        return std::static_pointer_cast<QuestionGroup>(shared_from_this());
    }
};

std::shared_ptr<QuestionGroup> newQuestionGroup(const QuestionOptions& opt);

// ---- Screens and menus the question flow opens ---------------------------------

struct CompletedOptions {
    std::string category;
    std::weak_ptr<QuestionFlow> parentG;      // the category screen: the reset button asks it
    const ScreenFeatures* features = nullptr; // the rules; never null
};
// The category completed screen, shown in place of a question after the last word.
std::shared_ptr<Group> newCompletedGroup(const CompletedOptions& opt);

// The settings and the how-to-play menus; each opens itself into sg, which
// holds it as sg.info. Null when nothing was opened.
std::shared_ptr<Group> createSettingsMenu(const ScreenFeatures& features, bool noFade = false);
std::shared_ptr<Group> createInfoMenu(const ScreenFeatures& features);

} // namespace orv
