/*
 * Assembles one question's screen and judges the letters put into it. The options are copied into
 * the group first, then photos, answer row, keyboard and hint row are built in turn, each builder
 * getting the group as filled so far. Letters pass through inputLetter, which hands them to the
 * answer row and then has checkIfDone compare the row with the word. Once the lengths match, the
 * result is either won or wrong.
 */
#include "game/question_screen.h"

#include "content/lang.h"
#include "platform/analytics/analytics.h"
#include "platform/base/utf8.h"
#include "platform/stage/transition.h"
#include "sound/sound.h"
#include "storage/db.h"
#include "storage/options.h"
#include "ui/place.h"
#include "ui/shaded_text.h"

namespace orv {

namespace {

// The answer row's centre height, so a flashed word lies over the tiles.
constexpr float kRowY = 388;

} // namespace

std::vector<std::string> QuestionGroup::wordToArray(const std::string& text) {
    return utf8Chars(text);
}

bool QuestionGroup::pressCancel() {
    if (!imgG) return false;
    // The photo is put back through a tap on it, so its own touch handling does the work. False
    // means that no photo was enlarged.
    for (const auto& p : imgG->imgs)
        if (p && p->isShown) return tapMiddleOf(*p);
    return false;
}

bool QuestionGroup::photoShown() const {
    if (!imgG) return false;
    for (const auto& p : imgG->imgs)
        if (p && p->isShown) return true;
    return false;
}

void QuestionGroup::inputLetter(const std::string& letter, const std::shared_ptr<Group>& source,
                                std::optional<int> slotNumber) {
    // The source only turns transparent and is not removed here; for a pre-filled blank it is the
    // blank's own entry in emptyLetters.
    if (source) source->alpha = 0;
    if (wc) wc->addLetter(letter, source, slotNumber);
    checkIfDone();
}

void QuestionGroup::checkIfDone() {
    if (!wc) return;
    std::string guess;
    for (const auto& s : wc->slots)
        if (!s->isEmpty) guess += s->tileValue;
    // Characters are counted, not bytes, so an accented letter counts once. The word keeps its
    // blanks: "ice tea" needs seven characters, the pre-filled blank among them. A shorter guess
    // ends here and leaves canAddLetters untouched.
    if (utf8Length(guess) != utf8Length(word)) return;
    canAddLetters = false;
    if (guess == word)
        won();
    else
        wrong();
}

void QuestionGroup::wrong() {
    const Lang& lang = texts();
    playFX(propertyBag(), "wrong_word");
    trackEvent("wrongWord", "game");
    showWord(lang.get("word_wrong"));
    if (wc) wc->flashWave(&AnswerTile::red);
}

void QuestionGroup::showWord(const std::string& text) {
    // Grows from half its size while it fades in and out again.
    auto g = placeGroup(*this, {.name = "flash", .x = cx, .y = kRowY, .scale = 0.5f, .alpha = 0});
    auto [shadow, label] = shadedText(g.get(), text, 0, 0, rules().headlineFont, 80);
    // A dark rim all round keeps the white word readable over white, green
    // and red tiles alike; it lies between the shadow and the word.
    constexpr float kRim = 2.5f, kDiag = 1.8f;
    // A diagonal copy moved by 1.8 on both axes lies about 2.55 away, close to the 2.5 of the
    // straight ones.
    const float rim[][2] = {{-kRim, 0},      {kRim, 0},       {0, -kRim},    {-kDiag, -kDiag},
                            {kDiag, -kDiag}, {-kDiag, kDiag}, {kDiag, kDiag}};
    for (const auto& [dx, dy] : rim) {
        auto edge = newText(nullptr, text, dx, dy, rules().headlineFont, 80);
        edge->setFillColor(Color{0, 0, 0, 0.85f});
        edge->name = "rim";
        // The white label is the last child, so this index puts each copy right below it and above
        // the shadow.
        g->insert(g->numChildren() - 1, edge);
    }
    label->name = "label";

    Tween grow;
    grow.time = 800;
    grow.easing = easing::inOutQuad;
    grow.xScale = grow.yScale = 1;
    std::weak_ptr<DisplayObject> weak = g;
    grow.onComplete = [weak] {
        if (auto o = weak.lock()) o->removeSelf();
    };
    transitionTo(g, grow);
    Tween in;
    in.time = 160;
    in.alpha = 1;
    transitionTo(g, in);
    Tween out;
    out.time = 160;
    // 640 + 160 = 800 ms: the word has faded out just as the grow transition ends and removes the
    // group.
    out.delay = 640;
    out.alpha = 0;
    transitionTo(g, out);
}

std::shared_ptr<QuestionGroup> newQuestionGroup(const QuestionOptions& opt) {
    auto q = std::make_shared<QuestionGroup>();
    q->name = "q";
    playFX(opt.features->propertyBag, "game_started");

    // Stored before anything else is read from the group, because rules() and db() go through
    // opt.features.
    q->opt = opt;
    q->number = opt.number;
    q->level = opt.level;
    q->word = opt.word;
    q->wordKey = opt.wordKey;
    q->category = opt.category;
    q->categoryLength = opt.categoryLength;
    q->creditName = opt.creditName;
    q->creditSite = opt.creditSite;
    q->parentG = opt.parentG;
    q->wordNoSpace = withoutBlanks(opt.word);
    q->wordArray = QuestionGroup::wordToArray(opt.word);
    q->letters = keyboardLetters(opt.word, opt.letters, q->rules().letterKeyboardAmount);

    const int completed = q->db().getCompletedScore(opt.category);
    // The second test also covers a single level already passed: with 20 words, level 5 and a
    // score of 8, 8 > 20 fails but 8 > 5 holds.
    q->categoryIsComplete = completed > opt.categoryLength || completed > opt.level;

    trackEvent("newQuestion", "game");
    trackEvent("newQuestion_" + opt.category, "game");
    q->canPressButtons = true;

    q->imgG = createPhotos(*q);
    q->insert(q->imgG);

    q->wc = createLetters(*q);
    q->insert(q->wc);
    // The row must already be in wc, where inputLetter looks for it. Each blank also runs
    // checkIfDone, which returns early while real letters are missing.
    for (const auto& s : q->wc->emptyLetters)
        q->inputLetter(" ", s, s->number);

    q->kb = createKeyboard(*q);
    q->insert(q->kb);

    q->hg = createHintButtons(*q);
    if (q->hg) q->insert(q->hg);

    if (!q->db().isUnlocked("first_play")) {
        // The flag is set before the tutorial starts, so leaving it halfway does not bring it up
        // again here at the next question.
        q->db().unlock("first_play");
        q->showTutorial();
    }
    return q;
}

} // namespace orv
