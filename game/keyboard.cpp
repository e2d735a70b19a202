/*
 * Builds the letter keyboard of a question and passes presses on to it. createKeyboard shuffles
 * the letters, lays them out in rows of seven and sorts the tiles into correctTiles, which the
 * word needs, and wrongLetters, the surplus. A touch goes through the tile's listener to
 * pressKeyTile and on to the question's inputLetter. The hint row takes tiles from the same two
 * lists for its reveals and bombs, so their split must match the word.
 */
#include "game/keyboard.h"

#include "game/question_screen.h"
#include "platform/stage/transition.h"
#include "platform/time/random.h"
#include "setup/layers.h"
#include "sound/sound.h"
#include "storage/options.h"
#include "ui/place.h"
#include "ui/text_layout.h"
#include "ui/widgets.h"

#include <algorithm>

namespace orv {

namespace {

constexpr float kTileSize = 44;
constexpr float kColumnPitch = 44;
constexpr float kRowPitch = 46;
constexpr float kFirstColumn = 30;
constexpr float kBottom = 560; // the keyboard's bottom edge
constexpr int kColumns = 7;

} // namespace

void KeyTile::pop() {
    // A pop still running would otherwise go on changing the same scale as the new one.
    cancelTransition(transition);
    xScale = yScale = 0.2f;
    Tween t;
    t.time = 400;
    t.easing = easing::outElastic;
    t.xScale = t.yScale = 1;
    transition = transitionTo(shared_from_this(), t);
}

void Keyboard::hideTileAnimation(KeyTile& tile) {
    // Takes effect at once, without a transition. The tile stays in the keyboard's tiles, merely
    // invisible.
    tile.alpha = 0;
}

void pressKeyTile(QuestionGroup& q, KeyTile& tile) {
    // A tile that has left the keyboard is ignored, so it cannot be entered twice; the sound comes
    // after the checks, so a refused press is silent.
    if (q.canAddLetters == false || !q.canPressButtons || !tile.onKeyboard()) return;
    playFX(q.propertyBag(), "tile_pressed");
    q.inputLetter(tile.value, std::static_pointer_cast<Group>(tile.shared_from_this()));
}

namespace {

// A tile of the keyboard, not yet placed: the white tile and its letter.
std::shared_ptr<KeyTile> keyTile(const QuestionGroup& q, const std::string& letter) {
    auto t = std::make_shared<KeyTile>();
    t->name = "tile";
    // Keeps the letter as given, since it is compared with the word and the slots; only the drawn
    // text is made uppercase.
    t->value = letter;
    t->img = newImage(t.get(), "images/tile_white.png", kTileSize, kTileSize);
    t->txt = placeText(*t, makeUppercase(letter), q.rules().tileFont, 28,
                       {.name = "letter", .x = 1, .y = -2});
    t->txt->setFillColor(Color{0, 0, 0, 0.85f});
    scaleToBox(t->txt.get(), 36, 36);
    return t;
}

} // namespace

std::shared_ptr<Keyboard> createKeyboard(QuestionGroup& q) {
    auto kb = std::make_shared<Keyboard>();
    kb->name = "kb";
    kb->letters = QuestionGroup::wordToArray(q.letters);
    (void)tableShuffle(&kb->letters);

    // Rounds up: 14 letters give 20 / 7 = 2 rows, 15 give 21 / 7 = 3. With two rows the last lies
    // at y = 538 and the first at 492.
    const int rows = (static_cast<int>(kb->letters.size()) + kColumns - 1) / kColumns;
    // Anchored at its bottom edge: the last row's tiles end at y = 560.
    const float lastRowY = kBottom - kTileSize / 2;
    // A copy to cross letters off. For the word A B B and the tiles B A B C B, the first two Bs
    // and the A are correct; C and the third B are surplus.
    std::vector<std::string> unclaimed = q.wordArray;
    std::weak_ptr<QuestionGroup> weakQ = q.self();
    for (size_t i = 0; i < kb->letters.size(); ++i) {
        const int col = static_cast<int>(i) % kColumns;
        const int row = static_cast<int>(i) / kColumns;
        auto t = place(*kb, keyTile(q, kb->letters[i]),
                       {.x = kFirstColumn + kColumnPitch * static_cast<float>(col),
                        .y = lastRowY - kRowPitch * static_cast<float>(rows - 1 - row)},
                       [weakQ](KeyTile& tile, const TouchEvent& e) {
                           auto qq = weakQ.lock();
                           if (!qq) return true;
                           const bool open = qq->canAddLetters != false && qq->canPressButtons;
                           // A closed keyboard does not sink, but a sunk tile still comes back.
                           if (!open && e.phase == TouchPhase::Began) return true;
                           // pressPhase stands first in the condition so that it runs even when
                           // the keyboard has closed during the press.
                           if (pressPhase(e, tile, tile.yy, 2) && open) pressKeyTile(*qq, tile);
                           return true;
                       });
        t->xx = t->x;
        t->yy = t->y;

        // Each letter has as many correct tiles as the word has of it; later
        // repeats in keyboard order are surplus.
        const auto it = std::find(unclaimed.begin(), unclaimed.end(), t->value);
        t->isCorrect = it != unclaimed.end();
        if (t->isCorrect) {
            unclaimed.erase(it);
            // Filled in keyboard order and shuffled before returning: hints take from the back, so
            // they would otherwise start with the last tiles on the board.
            kb->correctTiles.push_back(t);
        } else {
            kb->wrongLetters.push_back(t);
        }
        kb->tiles.push_back(t);
    }
    // HintButton::updateValue draws no count unless the slide type is Quiz, so this has to be set
    // before the hint buttons are made.
    if (auto& mg = q.opt.features->layers.mg) mg->currentSlideType = SlideType::Quiz;
    (void)tableShuffle(&kb->correctTiles);
    (void)tableShuffle(&kb->wrongLetters);
    return kb;
}

} // namespace orv
