#pragma once
// The question screen's letter keyboard: 14 shuffled tiles, the word's
// letters among filler letters; a tap sends a letter to the answer row.
#include "platform/stage/display.h"
#include "platform/stage/transition.h"

#include <memory>
#include <string>
#include <vector>

namespace orv {

struct QuestionGroup;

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

// The 14 shuffled tiles with their correct and surplus lists.
std::shared_ptr<Keyboard> createKeyboard(QuestionGroup& q);

// A keyboard tile's release: the letter goes to the leftmost empty slot.
// Ignored while the board is full or solved.
void pressKeyTile(QuestionGroup& q, KeyTile& tile);

} // namespace orv
