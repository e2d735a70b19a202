/*
 * Builds the row of slots for the question's word, puts answer tiles on it and takes them off
 * again. createLetters makes the slots through createTile; addLetter later chooses a slot and has
 * createTile put a tile there. A slot and its tile point at each other, and the slot's isEmpty
 * decides where the next typed letter goes, so adding and removing must keep childTile and isEmpty
 * in step. A tile leaves through tileSelfRemover, which pressAnswerTile calls on a touch.
 */
#include "game/answer_row.h"

#include "game/question_screen.h"
#include "platform/stage/transition.h"
#include "sound/sound.h"
#include "storage/options.h"
#include "ui/place.h"
#include "ui/text_layout.h"

namespace orv {

namespace {

// Slots touch, as pitch and size are equal; tiles are 5 units wider, so neighbouring tiles overlap
// slightly.
constexpr float kSlotPitch = 36;
constexpr float kSlotSize = 36;
constexpr float kTileSize = 41;
constexpr float kRowMaxWidth = 288; // 90 % of the screen width

void growIn(const std::shared_ptr<DisplayObject>& obj) {
    obj->xScale = obj->yScale = 0.2f;
    Tween t;
    t.time = 400;
    t.easing = easing::outElastic;
    t.xScale = t.yScale = 1;
    transitionTo(obj, t);
}

std::shared_ptr<Image> layer(Group* parent, const std::string& file, const char* name,
                             float alpha) {
    auto im = newImage(parent, file, kTileSize, kTileSize);
    if (im) {
        im->name = name;
        im->alpha = alpha;
    }
    return im;
}

} // namespace

// Needs count to be set first. With 5 characters the middle offset is 72, so slot 1 is at -72,
// slot 3 at 0 and slot 5 at 72.
float AnswerRow::slotX(int number) const {
    return kSlotPitch * static_cast<float>(number - 1) -
           kSlotPitch * static_cast<float>(count - 1) / 2;
}

std::shared_ptr<Slot> AnswerRow::slot(int number) const {
    if (number < 1 || number > static_cast<int>(slots.size())) return nullptr;
    return slots[static_cast<size_t>(number - 1)];
}

std::shared_ptr<Group> AnswerRow::createTile(const std::string& letter, bool isSlot, int number,
                                             const std::shared_ptr<Group>& source, bool isFixed,
                                             bool isWinTile) {
    const bool blank = letter == " ";
    if (isSlot) {
        auto s = std::make_shared<Slot>();
        s->value = letter;
        s->number = number;
        s->img = placeImage(*s, "images/tile_empty.png", kSlotSize, kSlotSize, {.alpha = 0.8f});
        // A hidden blank still takes up its number and its width, which keeps the words apart.
        if (blank) s->isVisible = false;
        return place(*this, s, {.name = "slot", .x = slotX(number), .y = 0});
    }

    auto t = std::make_shared<AnswerTile>();
    t->name = "answerTile";
    t->value = letter;
    t->number = number;
    t->owner = owner;
    // Three kinds result: movable is white and takes touches, fixed is orange without touch, and a
    // win tile is white without touch.
    t->isFixed = isFixed || isWinTile;
    t->isWinTile = isWinTile;
    auto s = slot(number);
    t->parentTile = s;
    t->originalTile = source;
    t->xx = s ? s->x : slotX(number);
    t->yy = (s ? s->y : 0) + 2;
    const bool white = !isFixed || isWinTile;
    t->base = layer(t.get(), white ? "images/tile_white.png" : "images/tile_orange.png", "base", 1);
    t->red = layer(t.get(), "images/tile_red.png", "red", 0);
    t->green = layer(t.get(), "images/tile_green.png", "green", 0);
    t->txt =
        placeText(*t, makeUppercase(letter), tileFont, 28, {.name = "letter", .x = 1, .y = -2});
    t->txt->setFillColor(Color{0, 0, 0, 0.85f});
    scaleToBox(t->txt.get(), 32, 32);
    if (blank) t->isVisible = false;
    place(*this, t, {.x = t->xx, .y = t->yy});

    // The slot owns the tile while the tile holds its slot weakly, so the two don't keep each
    // other alive. isEmpty is left to the caller.
    if (s) {
        s->childTile = t;
        s->tileValue = letter;
    }
    if (!t->isFixed) {
        AnswerTile* self = t.get(); // a listener only runs while its tile is held
        t->setTouchListener([self](const TouchEvent& e) {
            if (e.phase == TouchPhase::Ended)
                if (auto q = self->owner.lock()) pressAnswerTile(*q, *self);
            return true;
        });
    }
    growIn(t);
    return t;
}

void AnswerRow::addLetter(const std::string& letter, const std::shared_ptr<Group>& source,
                          std::optional<int> number) {
    std::shared_ptr<Slot> target;
    // A given number is used without looking at isEmpty; a number outside the row finds no slot
    // and the letter is dropped.
    if (number) {
        target = slot(*number);
    } else {
        for (const auto& s : slots)
            if (s->isEmpty) {
                target = s;
                break;
            }
    }
    if (!target) return;
    target->isEmpty = false;
    createTile(letter, false, target->number, source, number.has_value(), false);
}

void AnswerRow::flashWave(std::shared_ptr<Image> AnswerTile::*picture) {
    const double n = static_cast<double>(slots.size());
    for (const auto& s : slots) {
        // Slots without a tile or picture are skipped but still count in n, so the timing depends
        // on position alone. With 5 slots, slot 1 fades in at 39 ms and out at 239, slot 5 at 199
        // and 399.
        if (!s->childTile || !(s->childTile.get()->*picture)) continue;
        const auto& image = s->childTile.get()->*picture;
        const double j = s->number;
        Tween in;
        in.time = 80;
        in.delay = 40 * j - 1;
        in.alpha = 1;
        transitionTo(image, in);
        Tween out;
        out.time = 80;
        out.delay = 40 * n + 40 * j - 1;
        out.alpha = 0;
        transitionTo(image, out);
    }
}

void AnswerTile::tileSelfRemover(bool giveBack) {
    // The source of a blank's tile is a slot, not a key, so the cast fails and nothing goes back
    // to the keyboard.
    if (giveBack)
        if (auto k = std::dynamic_pointer_cast<KeyTile>(originalTile.lock());
            k && !k->isRemoved()) {
            k->alpha = 1;
            k->x = k->xx;
            k->y = k->yy;
            k->pop();
        }
    auto s = parentTile.lock();
    auto q = owner.lock();
    removeSelf();
    if (q) q->canAddLetters = true;
    // The slot is freed only if it still holds this tile. childTile may be the tile's last owner,
    // so after the reset only the local s is used, no member.
    if (s && s->childTile.get() == this) {
        s->childTile.reset();
        s->isEmpty = true;
    }
}

void pressAnswerTile(QuestionGroup& q, AnswerTile& tile) {
    if (!q.canPressButtons || tile.isFixed || tile.isRemoved()) return;
    playFX(q.propertyBag(), "tileback");
    tile.tileSelfRemover(true);
}

std::shared_ptr<AnswerRow> createLetters(QuestionGroup& q) {
    auto row = std::make_shared<AnswerRow>();
    row->name = "wc";
    row->owner = q.self();
    row->tileFont = q.rules().tileFont;
    const auto chars = QuestionGroup::wordToArray(q.word);
    // Set before the loop because slotX centres every slot by it.
    row->count = static_cast<int>(chars.size());
    for (size_t j = 0; j < chars.size(); ++j) {
        auto s = std::static_pointer_cast<Slot>(
            row->createTile(chars[j], true, static_cast<int>(j + 1), nullptr, false, false));
        row->slots.push_back(s);
        // A blank's slot starts out empty like the others; until it is filled, addLetter would put
        // a typed letter there.
        if (chars[j] == " ") row->emptyLetters.push_back(s);
    }
    // Long words squeeze sideways only; the tiles keep their height.
    scaleToBox(row.get(), kRowMaxWidth, std::nullopt);
    // Tiles added later are children of the row, so they take on its squeeze: ten letters are 360
    // units wide and shrink to 0.8.
    row->x = cx;
    row->y = 388;
    return row;
}

} // namespace orv
