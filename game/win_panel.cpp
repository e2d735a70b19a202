/*
 * Closes a solved question. won() stores the progress and pays the bonus at once, then a timer
 * calls showWinGroup(), which lays the panel over the question and brings its parts in one after
 * another by tween delays. Both halves ask bonusOutcome() separately, with the question's number,
 * category and categoryIsComplete as input, so these must stay the same from the solve until the
 * panel is built. The panel shows the bonus but pays nothing. Its Next button calls the question
 * flow and fades the old question out.
 */
#include "game/win_panel.h"

#include "content/lang.h"
#include "game/hints.h"
#include "game/picture_button.h"
#include "platform/analytics/analytics.h"
#include "platform/stage/transition.h"
#include "platform/time/random.h"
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

constexpr float kPanelTextWidth = 256; // 80 % of the screen width
constexpr Point kLeftMiddle{0, 0.5f};

// Makes a group that was laid out around its origin scale about the centre
// of its own box instead, without moving anything on screen.
void centreOnOwnBox(Group& g) {
    // A group that already anchors its children is left alone; a second pass would add the shift
    // below twice.
    if (g.anchorChildren) return;
    const Bounds b = g.childBounds();
    g.anchorChildren = true;
    g.anchorX = g.anchorY = 0.5f;
    // The box is in the group's own units, so its centre is scaled before it is added. With x = 0,
    // scale 1 and a box from 100 to 220, x becomes 160, where the middle of the box already was.
    g.x += g.xScale * (b.xMin + b.xMax) / 2;
    g.y += g.yScale * (b.yMin + b.yMax) / 2;
}

// From transparent and a tenth of its size to full, after `delayMs`.
void popIn(const std::shared_ptr<Group>& g, double delayMs, double timeMs) {
    // Has to come before the scale drops to 0.1, since the shift it makes is multiplied by the
    // current scale.
    centreOnOwnBox(*g);
    g->alpha = 0;
    g->xScale = g->yScale = 0.1f;
    // Fade and growth are separate tweens because only the growth takes the elastic easing, which
    // swings past its end value.
    Tween fade;
    fade.time = timeMs;
    fade.delay = delayMs;
    fade.alpha = 1;
    transitionTo(g, fade);
    Tween grow;
    grow.time = timeMs;
    grow.delay = delayMs;
    grow.easing = easing::outElastic;
    grow.xScale = grow.yScale = 1;
    transitionTo(g, grow);
}

// A caption over its black copy `shadeDy` lower, squeezed to `maxWidth`,
// centred where `at` places it in `parent`; the group pops as a whole.
std::shared_ptr<Group> shadedLine(const Rules& rules, Group& parent, const std::string& text,
                                  const Place& at, float size, float shadeDy, float shadeAlpha,
                                  float maxWidth) {
    auto outer = placeGroup(parent, at);
    // Two nested groups, because both the squeeze and the pop set the scale. The squeeze stays on
    // the inner one; on a single group popIn would end at scale 1 and undo it.
    auto pair = placeGroup(*outer, {.anchor = kCentre});
    shadedText(pair.get(), text, 0, 0, rules.headlineFont, size,
               {.dy = shadeDy, .fill = shadeAlpha});
    scaleToBox(pair.get(), maxWidth, std::nullopt);
    return outer;
}

std::shared_ptr<Group> wrappedLine(const Rules& rules, Group* parent, const std::string& text,
                                   float y) {
    WrapStyle style;
    style.font = rules.appFont;
    style.size = 24;
    style.color = {255, 255, 255};
    style.maxWidth = 280;
    style.pitch = 32;
    // Can come back null, and then so does the line; a caller that touches the result has to check
    // it.
    auto t = autoWrappedText(text, style);
    if (!t) return nullptr;
    return place(*parent, t, {.name = "theText", .x = cx, .y = y});
}

// Picks one variant of a text: "wintext_" with a draw of 7 gives "wintext_7". Raising `count`
// needs texts under the new keys as well.
std::string randomKey(const std::string& prefix, long count) {
    return prefix + std::to_string(randomInt(1, count));
}

// One paid kind: the icon, "x" at its right edge, the amount 8 units on.
std::shared_ptr<Group> bonusGroup(const Rules& rules, Group* parent, HintKind hint, int amount) {
    // The name also forms the picture's file name, so a further kind needs its own
    // images/bonus_icon_ picture.
    const std::string kind = hintCountName(hint);
    auto g = placeGroup(*parent, {.name = kind});
    constexpr float right = 32;
    placeImage(*g, "images/bonus_icon_" + kind + ".png", 64, 64, {.x = 0, .y = 0});
    auto times =
        placeText(*g, "x", rules.headlineFont, 22, {.x = right, .y = 6, .anchor = kLeftMiddle});
    // Starts from the measured width of the "x": if that is 12 wide, the amount begins at 32 + 12
    // + 8 = 52.
    placeText(*g, std::to_string(amount), rules.headlineFont, 42,
              {.name = "amount", .x = right + times->width() + 8, .y = 0, .anchor = kLeftMiddle});
    return g;
}

// What solving the question's word earns: the same at the solve, which pays
// it, and at the panel, which shows it.
BonusOutcome outcomeOf(const QuestionGroup& q) {
    const auto& levels = q.opt.features->levels;
    const auto it = levels.find(q.category);
    // A category without a list counts as having no bonus levels, which gives Neither unless it
    // was solved before.
    return bonusOutcome(it != levels.end() ? it->second : std::vector<int>{}, q.number,
                        q.categoryIsComplete);
}

// A bonus level's hints, silently: the panel shows them.
void payLevelBonus(QuestionGroup& q) {
    const BonusOutcome outcome = outcomeOf(q);
    // With categoryIsComplete set the outcome is AlreadySolved, so solving such a word again pays
    // nothing.
    if (outcome.kind != BonusOutcome::Kind::BonusLevel) return;
    const LevelBonus bonus = q.rules().levelBonusFor(outcome.step);
    if (bonus.reveals > 0) q.db().changeReveals(bonus.reveals, true);
    if (bonus.bombs > 0) q.db().changeBombs(bonus.bombs, true);
}

void buildBonusArea(QuestionGroup& q, WinPanel& panel) {
    const Lang& lang = q.texts();
    auto cbg = place(panel, std::make_shared<BonusArea>(), {.name = "cbg"});
    panel.cbg = cbg;

    const BonusOutcome outcome = outcomeOf(q);
    // Exactly one of three marks holds afterwards: isLevelBonus, a value in nextLevel, or
    // noLevelBonus. levelBonusStep is also set for WordsToGo, where it is the step still ahead.
    q.isLevelBonus = outcome.kind == BonusOutcome::Kind::BonusLevel;
    q.levelBonusStep = outcome.step;
    q.nextLevel.reset();
    if (outcome.kind == BonusOutcome::Kind::WordsToGo) q.nextLevel = outcome.nextLevel;
    q.noLevelBonus = outcome.kind == BonusOutcome::Kind::Neither ||
                     outcome.kind == BonusOutcome::Kind::AlreadySolved;

    switch (outcome.kind) {
    case BonusOutcome::Kind::AlreadySolved:
        cbg->theText =
            wrappedLine(q.rules(), cbg.get(), lang.get("win_coinbonus_alreadycomplete"), 380);
        if (cbg->theText) cbg->theText->alpha = 0.8f;
        break;
    case BonusOutcome::Kind::BonusLevel: {
        // The headline stands 8 units below its nominal 320: there its
        // letters would touch the solved word's tiles (centred at cy, 41 high).
        placeText(*cbg, lang.get("win_bonus_headline"), q.rules().headlineFont, 32,
                  {.name = "bonusHeadline", .x = cx, .y = 328});
        const LevelBonus bonus = q.rules().levelBonusFor(outcome.step);
        cbg->thePrices = bonus;
        // Reveals first, then bombs: what the solve paid (payLevelBonus).
        if (bonus.reveals > 0)
            cbg->bonusGroups.push_back(
                bonusGroup(q.rules(), cbg.get(), HintKind::Reveal, bonus.reveals));
        if (bonus.bombs > 0)
            cbg->bonusGroups.push_back(
                bonusGroup(q.rules(), cbg.get(), HintKind::Bomb, bonus.bombs));
        const float y = 320 + 90;
        auto& groups = cbg->bonusGroups;
        // The first group ends at cx - 20 and the second starts at cx + 6, so the gap stays 26
        // units however wide the amounts are.
        if (groups.size() == 2) {
            applyPlace(*groups[0], {.x = cx - 20, .y = y, .anchor = Point{1, 0.5f}});
            applyPlace(*groups[1], {.x = cx + 6, .y = y, .anchor = kLeftMiddle});
        } else if (groups.size() == 1) {
            applyPlace(*groups[0], {.x = cx - 8, .y = y, .anchor = kCentre});
        }
        break;
    }
    case BonusOutcome::Kind::WordsToGo: {
        // At least 1, as WordsToGo is chosen only for a level above the number: word 7 with the
        // next level at 10 gives 3. A distance of 1 has texts of its own, used without filling in
        // a number.
        const int d = outcome.nextLevel - q.number;
        cbg->stepsLeft = d;
        const std::string text =
            d == 1 ? lang.get(randomKey("win_coinbonus_noreward_oneleft_", 3))
                   : withWordsToGo(lang.get(randomKey("win_coinbonus_noreward_", 5)), d);
        cbg->theText = wrappedLine(q.rules(), cbg.get(), text, 380);
        break;
    }
    case BonusOutcome::Kind::Neither:
        cbg->theText =
            wrappedLine(q.rules(), cbg.get(), lang.get(randomKey("wintext_long_", 10)), 380);
        break;
    }
}

void buildNextButton(QuestionGroup& q, WinPanel& panel) {
    const Lang& lang = q.texts();
    auto b = std::make_shared<NextButton>();
    CaptionStyle style;
    style.font = q.rules().headlineFont;
    style.size = 44;
    style.maxWidth = 232;
    dressPictureButton(*b, "images/button_orange.png", 248, 56, lang.get("win_nextwordbutton"),
                       style);
    // The handler is kept by a button inside the question's own tree, so a strong pointer here
    // would keep the question alive through itself.
    std::weak_ptr<QuestionGroup> weakQ = q.self();
    std::weak_ptr<QuestionFlow> flow = q.parentG;
    panel.nextButton = place(panel, b, {.name = "nextButton", .x = cx, .y = 500},
                             [weakQ, flow](NextButton& self, const TouchEvent& e) {
                                 // Cleared by the first completed press, so nextQuestion() runs
                                 // once per button; later touches are still swallowed.
                                 if (!self.canClick) return true;
                                 if (!pressPhase(e, self, self.yy, 4)) return true;
                                 self.canClick = false;
                                 // Locked before nextQuestion(), so the question outlives that
                                 // call even if the flow lets go of it.
                                 auto question = weakQ.lock();
                                 if (auto f = flow.lock()) f->nextQuestion();
                                 if (question) question->animateOut();
                                 return true;
                             });
    // Read after place() has set y; the handler passes it to pressPhase as the resting height.
    b->yy = b->y;
}

} // namespace

// The first level not below `number` decides, which is why the list must ascend. With levels 5,
// 10, 20: word 7 gives WordsToGo, step 2, nextLevel 10; word 10 gives BonusLevel, step 2; word 21
// gives Neither, step 0.
BonusOutcome bonusOutcome(const std::vector<int>& levels, int number, bool solvedBefore) {
    BonusOutcome out;
    // Checked first, so a bonus level solved before is still AlreadySolved, with step 0.
    if (solvedBefore) {
        out.kind = BonusOutcome::Kind::AlreadySolved;
        return out;
    }
    for (size_t i = 0; i < levels.size(); ++i) {
        if (levels[i] < number) continue;
        out.step = static_cast<int>(i) + 1;
        if (levels[i] == number) {
            out.kind = BonusOutcome::Kind::BonusLevel;
        } else {
            out.kind = BonusOutcome::Kind::WordsToGo;
            out.nextLevel = levels[i];
        }
        return out;
    }
    out.kind = BonusOutcome::Kind::Neither;
    return out;
}

std::string withWordsToGo(std::string text, int n) {
    static const std::string mark = "XNUMBERX";
    const std::string value = std::to_string(n);
    // The search resumes behind the inserted digits, so each mark is replaced once: "XNUMBERX or
    // XNUMBERX" with 3 becomes "3 or 3".
    for (size_t at = text.find(mark); at != std::string::npos;
         at = text.find(mark, at + value.size()))
        text.replace(at, mark.size(), value);
    return text;
}

void QuestionGroup::won() {
    const Lang& lang = texts();
    trackEvent("wonWord", "game");
    playFX(propertyBag(), "correct_word");
    FxOptions later;
    later.delayMs = 1000;
    playFX(propertyBag(), "win_screen", later);

    // Stored before anything else, the level and its bonus in one write, so
    // leaving now (the menu, a quit, a kill) keeps the word solved and paid.
    db().writeTogether([this] {
        // What is stored is the number after the solved one: solving word 7 writes 8.
        db().updateScore(category, number + 1);
        db().updateCompletedScore(category, number + 1);
        payLevelBonus(*this);
    });
    canPressButtons = false;
    showWord(lang.get("word_correct"));

    const double n = wc ? static_cast<double>(wc->slots.size()) : 0;
    if (wc) wc->flashWave(&AnswerTile::green);
    std::weak_ptr<QuestionGroup> weak = self();
    // The wait grows with the answer row: 5 slots give 40 * 5 + 400 = 600 ms, no row gives 400.
    // The question may be gone or off the stage by then, hence the weak pointer and the
    // isRemoved() check.
    timerManager().create("", 40 * n + 400, [weak] {
        if (auto q = weak.lock(); q && !q->isRemoved()) q->showWinGroup();
    });
}

void QuestionGroup::showWinGroup() {
    const Lang& lang = texts();
    timerManager().cancel(hintPopperTimer);
    if (currentSlideType(opt.features->layers) == SlideType::MainMenu)
        return; // gone back: no panel (the bonus is already kept)
    // One panel per question: a further call keeps the one already there.
    if (winGroup) return;

    auto panel = std::make_shared<WinPanel>();
    panel->name = "winGroup";
    winGroup = panel;
    insert(panel);

    panel->plate = place(*panel, createTouchCancelPlate(),
                         {.x = 0, .y = sh + 24, .anchor = Point{0, 1}, .alpha = 0.8f});
    // Anchored at its bottom left, 24 below the screen, the plate grows upward: its top lies at 24
    // - sh / 2, above the screen's top edge for any sh over 48.
    panel->plate->setSize(sw, 1.5f * sh);
    animateAlpha(panel, 400);

    panel->hl = shadedLine(rules(), *panel, lang.get(randomKey("wintext_", 10)),
                           {.name = "hl", .x = cx, .y = 140}, 80, 6, 1, kPanelTextWidth);
    // Measured before popIn shrinks the headline to a tenth; afterwards the second line would be
    // placed too high.
    const float hlBottom = panel->hl->contentBounds().yMax;
    popIn(panel->hl, 200, 400);

    panel->hl2 =
        shadedLine(rules(), *panel, lang.get(randomKey("wintext_long_", 10)),
                   {.name = "hl2", .x = cx, .y = hlBottom + 20}, 32, 4, 1, kPanelTextWidth);
    popIn(panel->hl2, 480, 400);

    // The solved word, laid out as the answer row lays out its tiles.
    auto row = place(*panel, std::make_shared<AnswerRow>(), {.name = "tileG"});
    row->owner = self();
    row->tileFont = rules().tileFont;
    row->count = static_cast<int>(wordArray.size());
    panel->tileG = row;
    std::vector<std::shared_ptr<Group>> tiles;
    for (size_t j = 0; j < wordArray.size(); ++j) {
        auto tile =
            row->createTile(wordArray[j], false, static_cast<int>(j + 1), nullptr, true, true);
        if (!tile) continue;
        cancelTransitions(*tile); // no grow-in of its own: the panel times it
        tile->xScale = tile->yScale = 1;
        tiles.push_back(tile);
    }
    scaleToBox(row.get(), kPanelTextWidth, std::nullopt); // measured at full size
    row->x = cx;
    row->y = cy;
    for (size_t j = 0; j < tiles.size(); ++j) {
        const auto& tile = tiles[j];
        tile->alpha = 0;
        if (wordArray[j] == " ") continue; // blanks stay invisible
        tile->xScale = tile->yScale = 0.2f;
        Tween t;
        t.time = 200;
        // The first tile starts at 770 ms and the fifth at 970, ending at 1170, just before the
        // bonus area comes in at 1200. A blank keeps its turn, leaving a short pause in a phrase.
        t.delay = 720 + 50.0 * static_cast<double>(j + 1);
        t.easing = easing::outQuad;
        t.alpha = 1;
        t.xScale = t.yScale = 1;
        transitionTo(tile, t);
    }

    buildNextButton(*this, *panel);
    buildBonusArea(*this, *panel);
    // The area has no children when its wrapped line came back null; there is then no box to
    // centre on.
    if (panel->cbg->numChildren() > 0) popIn(panel->cbg, 1200, 800);
    popIn(panel->nextButton, 1600, 800);
}

// The panel is a child of the question and fades with it. This only fades; it does not take the
// question out of its parent.
void QuestionGroup::animateOut() {
    Tween t;
    t.time = 200;
    t.alpha = 0;
    transitionTo(self(), t);
}

} // namespace orv
