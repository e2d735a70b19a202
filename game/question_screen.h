#pragma once
// The question screen: four photos sharing one idea, the level badge, the
// answer row, the letter keyboard and the hint row, plus the operations the
// win panel, hints, tutorial and ask-friends features hang on it.
//
// Every piece is a display group with named members, so scripts find them by
// name in the scene dump: q, imgG, photo, lvl, wc, slot, answerTile, kb, tile, hg.
#include "content/content.h"
#include "game/answer_row.h"
#include "game/hints.h"
#include "game/keyboard.h"
#include "game/photos.h"
#include "game/question_flow.h"
#include "game/screen_features.h"
#include "platform/stage/display.h"
#include "ui/key_actions.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orv {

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

} // namespace orv
