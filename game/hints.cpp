#include "game/hints.h"

#include "content/lang.h"
#include "game/category.h"
#include "game/question_screen.h"
#include "game/screen_features.h"
#include "platform/analytics/analytics.h"
#include "platform/stage/touch.h"
#include "platform/time/timer.h"
#include "setup/layers.h"
#include "sound/sound.h"
#include "storage/db.h"
#include "storage/options.h"
#include "ui/place.h"
#include "ui/shaded_text.h"
#include "ui/text_layout.h"
#include "ui/widgets.h"

namespace orv {
namespace {

constexpr float kHintPictureW = 100;
constexpr float kLabelInset = 10; // the label's right edge inside the picture's
constexpr float kLabelGap = 4;    // between the icon and the label

std::shared_ptr<QuestionGroup> ownerOf(const HintRow& row) {
    auto q = row.owner.lock();
    return q && !q->isRemoved() ? q : nullptr;
}

// The answer tile whose keyboard tile is `tile`, if it sits in the row.
std::shared_ptr<AnswerTile> answerTileFrom(const AnswerRow& wc, const KeyTile& tile) {
    for (const auto& slot : wc.slots)
        if (slot->childTile && slot->childTile->originalTile.lock().get() == &tile)
            return slot->childTile;
    return nullptr;
}

void openHintMenu(const HintRow& row, BuyMenuReason reason) {
    if (row.features) row.features->hintMenu.showBuyMenu(reason);
}

} // namespace

HintLabel hintLabelFor(const Lang& lang, int count) {
    if (count <= 0) return {lang.get("hints_buymore"), 18};
    return {std::to_string(count), 24};
}

void HintButton::updateValue() {
    auto r = row.lock();
    if (!r || r->isRemoved() || !ownerOf(*r)) return;
    if (currentSlideType(r->features->layers) != SlideType::Quiz || isRemoved()) return;

    if (txtG) txtG->removeSelf();
    const int count =
        hintType == HintKind::Reveal ? r->features->db.getReveals() : r->features->db.getBombs();
    currentValue = count;
    const HintLabel label = hintLabelFor(r->features->lang, count);

    txtG = placeGroup(*this, {.name = "count"});
    shadedText(txtG.get(), label.text, 0, -2, r->features->rules.tileFont, label.size,
               {.fill = 120.0f / 255.0f})
        .txt->setFillColor(Color{1, 1, 1, 1});
    // Right-aligned 10 units inside the picture's right edge, 2 units above
    // the button's centre, and no wider than the room right of the round
    // icon, so a long "get more" keeps clear of it.
    const float pictureW = img ? img->width() : kHintPictureW;
    const float room = pictureW - kLabelInset - (kHintIconRight + kLabelGap);
    scaleToBox(txtG.get(), room, std::nullopt);
    applyPlace(*txtG, {.x = pictureW / 2 - kLabelInset, .y = -2, .anchor = Point{1, 0.5f}});
}

std::shared_ptr<HintButton> HintRow::createHintButton(HintKind kind) {
    auto b = std::make_shared<HintButton>();
    b->hintType = kind;
    b->row = std::static_pointer_cast<HintRow>(shared_from_this());
    b->img = newImage(b.get(), std::string("images/hint_") + hintName(kind) + ".png", 100, 46);
    // Centred on its position, as the periodic pop scales it about its centre.
    applyPlace(*b, {.name = hintName(kind),
                    .y = b->yy,
                    .anchor = kCentre,
                    .onTouch = [self = this, button = b.get()](const TouchEvent& e) {
                        return self->pressHint(e, *button);
                    }});
    return b;
}

bool HintRow::pressHint(const TouchEvent& event, HintButton& button) {
    auto q = ownerOf(*this);
    if (!q || !q->canPressButtons) return true;
    if (!pressPhase(event, button, button.yy, 2)) return true;
    auto keep = button.shared_from_this();
    if (button.hintType == HintKind::Reveal) {
        if (features->db.getReveals() > 0) {
            useReveal();
            button.updateValue();
        } else {
            openHintMenu(*this, BuyMenuReason::RevealHint);
        }
    } else {
        if (features->db.getBombs() > 0) {
            useBomb();
            button.updateValue();
        } else {
            openHintMenu(*this, BuyMenuReason::BombHint);
        }
    }
    return true;
}

void HintRow::useReveal() {
    trackEvent("reveal", "hint");
    auto q = ownerOf(*this);
    if (!q || !q->kb || q->kb->correctTiles.empty()) return;
    playFX(features->propertyBag, "reveal_letter");
    features->db.changeReveals(-features->rules.hintRevealCost);
    revealAction();
    if (q->kb->correctTiles.empty())
        if (auto it = hintButtons.find(HintKind::Reveal); it != hintButtons.end())
            it->second->alpha = 0;
}

void HintRow::revealAction() {
    auto q = ownerOf(*this);
    if (!q || !q->kb || !q->wc || q->kb->correctTiles.empty()) return;
    auto& correct = q->kb->correctTiles;
    std::shared_ptr<KeyTile> tile = correct.back();
    correct.pop_back();

    // The leftmost slot of this letter that no earlier reveal has taken.
    std::shared_ptr<Slot> target;
    for (const auto& slot : q->wc->slots) {
        if (slot->value == tile->value && !slot->isUsedBySpecial) {
            target = slot;
            break;
        }
    }
    if (!target) return; // cannot happen: a letter has as many correct tiles as slots
    target->isUsedBySpecial = true;

    if (auto placed = answerTileFrom(*q->wc, *tile)) placed->tileSelfRemover(true);
    q->kb->hideTileAnimation(*tile);
    // The slot only ever holds a movable tile here: its keyboard tile goes home.
    if (target->childTile) target->childTile->tileSelfRemover(true);
    q->inputLetter(tile->value, tile, target->number);
}

void HintRow::useBomb() {
    trackEvent("bomb", "hint");
    auto q = ownerOf(*this);
    if (!q || !q->kb || q->kb->wrongLetters.empty()) return;
    features->db.changeBombs(-features->rules.hintBombCost);
    playFX(features->propertyBag, "bomb_letter");
    for (int i = 0; i < features->rules.bombRemoveAmount; ++i)
        bombAction();
    if (q->kb->wrongLetters.empty())
        if (auto it = hintButtons.find(HintKind::Bomb); it != hintButtons.end())
            it->second->alpha = 0;
}

void HintRow::bombAction() {
    auto q = ownerOf(*this);
    if (!q || !q->kb || q->kb->wrongLetters.empty()) return;
    auto& wrong = q->kb->wrongLetters;
    std::shared_ptr<KeyTile> tile = wrong.back();
    wrong.pop_back();
    if (tile->onKeyboard()) {
        q->kb->hideTileAnimation(*tile);
        return;
    }
    // In the answer row: off the board for good, the slot empty again.
    if (q->wc)
        if (auto placed = answerTileFrom(*q->wc, *tile)) placed->tileSelfRemover(false);
}

std::shared_ptr<HintRow> createHintButtons(QuestionGroup& q) {
    auto row = std::make_shared<HintRow>();
    row->name = "hg";
    row->owner = q.self();
    row->features = q.opt.features;
    for (const auto& kind : q.rules().hintTypes) {
        auto b =
            place(*row, row->createHintButton(kind), {.x = kind == HintKind::Bomb ? sw - 54 : cx});
        row->hintButtons[kind] = b;
        b->updateValue();
    }
    if (!q.rules().device.isAndroid) row->createShareButtons();

    std::weak_ptr<HintRow> weak = row;
    timerManager().create(
        hintPopperTimer, 5000,
        [weak] {
            auto r = weak.lock();
            if (!r) return;
            if (currentSlideType(r->features->layers) == SlideType::MainMenu) {
                timerManager().cancel(hintPopperTimer);
                return;
            }
            if (r->isRemoved()) return;
            // Under an enlarged photo, a menu or an alert nobody can press
            // them: nothing there moves, and the screen can rest.
            if (beneathModal(*r)) return;
            if (auto it = r->hintButtons.find(HintKind::Reveal); it != r->hintButtons.end())
                popEffect(it->second, 100);
            if (auto it = r->hintButtons.find(HintKind::Bomb); it != r->hintButtons.end())
                popEffect(it->second, 200);
        },
        0);
    return row;
}

void refreshHintButton(const Layers& layers, HintKind kind) {
    // The hint row belongs to the question screen the category screen shows.
    auto cat = currentCategoryScreen(layers);
    auto q = cat ? std::dynamic_pointer_cast<QuestionGroup>(cat->q) : nullptr;
    if (!q || q->isRemoved() || !q->hg || q->hg->isRemoved()) return;
    const HintRow* row = q->hg.get();
    const auto it = row->hintButtons.find(kind);
    if (it != row->hintButtons.end()) it->second->updateValue();
}

} // namespace orv
