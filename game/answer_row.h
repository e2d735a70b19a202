#pragma once
// The question screen's answer row: one slot per character of the word, and
// the answer tiles the keyboard and the reveal hint place on them.
#include "platform/stage/display.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orv {

struct QuestionGroup;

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

// The slots of every character, squeezed to 288 units and centred at
// (cx, 388); the blanks are pre-filled by the caller.
std::shared_ptr<AnswerRow> createLetters(QuestionGroup& q);

// An answer tile's release: it goes back to the keyboard (not once solved).
void pressAnswerTile(QuestionGroup& q, AnswerTile& tile);

} // namespace orv
