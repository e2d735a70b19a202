#include "game/question_parts.h"
#include "platform/stage/transition.h"
#include "platform/time/random.h"
#include "setup/layers.h"
#include "sound/sound.h"
#include "storage/options.h"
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
    cancelTransition(transition);
    xScale = yScale = 0.2f;
    Tween t;
    t.time = 400;
    t.easing = easing::outElastic;
    t.xScale = t.yScale = 1;
    transition = transitionTo(shared_from_this(), t);
}

void Keyboard::hideTileAnimation(KeyTile& tile) {
    tile.alpha = 0;
}

void pressKeyTile(QuestionGroup& q, KeyTile& tile) {
    if (q.canAddLetters == false || !q.canPressButtons || !tile.onKeyboard()) return;
    playFX(q.propertyBag(), "tile_pressed");
    q.inputLetter(tile.value, std::static_pointer_cast<Group>(tile.shared_from_this()));
}

std::shared_ptr<Keyboard> createKeyboard(QuestionGroup& q) {
    auto kb = std::make_shared<Keyboard>();
    kb->name = "kb";
    kb->letters = QuestionGroup::wordToArray(q.letters);
    (void)tableShuffle(&kb->letters);

    const int rows = (static_cast<int>(kb->letters.size()) + kColumns - 1) / kColumns;
    // Anchored at its bottom edge: the last row's tiles end at y = 560.
    const float lastRowY = kBottom - kTileSize / 2;
    std::vector<std::string> unclaimed = q.wordArray;
    std::weak_ptr<QuestionGroup> weakQ = q.self();
    for (size_t i = 0; i < kb->letters.size(); ++i) {
        auto t = std::make_shared<KeyTile>();
        t->name = "tile";
        t->value = kb->letters[i];
        const int col = static_cast<int>(i) % kColumns;
        const int row = static_cast<int>(i) / kColumns;
        t->x = t->xx = kFirstColumn + kColumnPitch * static_cast<float>(col);
        t->y = t->yy = lastRowY - kRowPitch * static_cast<float>(rows - 1 - row);
        t->img = newImage(t.get(), "images/tile_white.png", kTileSize, kTileSize);
        t->txt = newText(t.get(), makeUppercase(t->value), 1, -2, q.rules().tileFont, 28);
        t->txt->name = "letter";
        t->txt->setFillColor(Color{0, 0, 0, 0.85f});
        scaleToBox(t->txt.get(), 36, 36);
        kb->insert(t);

        // Each letter has as many correct tiles as the word has of it; later
        // repeats in keyboard order are surplus.
        const auto it = std::find(unclaimed.begin(), unclaimed.end(), t->value);
        t->isCorrect = it != unclaimed.end();
        if (t->isCorrect) {
            unclaimed.erase(it);
            kb->correctTiles.push_back(t);
        } else {
            kb->wrongLetters.push_back(t);
        }

        std::weak_ptr<KeyTile> weakT = t;
        t->setTouchListener([weakQ, weakT](const TouchEvent& e) {
            auto qq = weakQ.lock();
            auto tile = weakT.lock();
            if (!qq || !tile) return true;
            const bool open = qq->canAddLetters != false && qq->canPressButtons;
            // A closed keyboard does not sink, but a sunk tile still comes back.
            if (!open && e.phase == TouchPhase::Began) return true;
            if (pressPhase(e, *tile, tile->yy, 2) && open) pressKeyTile(*qq, *tile);
            return true;
        });
        kb->tiles.push_back(t);
    }
    if (auto& mg = q.opt.features->layers.mg) mg->currentSlideType = SlideType::Quiz;
    (void)tableShuffle(&kb->correctTiles);
    (void)tableShuffle(&kb->wrongLetters);
    return kb;
}

} // namespace orv
