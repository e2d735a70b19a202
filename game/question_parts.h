#pragma once
// The builders of the question screen's pieces, each in its own file.
#include "game/question_screen.h"

#include <memory>

namespace orv {

// The fade plate, the four shuffled and tilted photos with their captions,
// and the level badge (popping in 400 ms later).
std::shared_ptr<PhotoGroup> createPhotos(QuestionGroup& q);

// The slots of every character, squeezed to 288 units and centred at
// (cx, 388); the blanks are pre-filled by the caller.
std::shared_ptr<AnswerRow> createLetters(QuestionGroup& q);

// The 14 shuffled tiles with their correct and surplus lists.
std::shared_ptr<Keyboard> createKeyboard(QuestionGroup& q);

// A keyboard tile's release: the letter goes to the leftmost empty slot.
// Ignored while the board is full or solved.
void pressKeyTile(QuestionGroup& q, KeyTile& tile);
// An answer tile's release: it goes back to the keyboard (not once solved).
void pressAnswerTile(QuestionGroup& q, AnswerTile& tile);

} // namespace orv
