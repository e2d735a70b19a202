/*
 * Runs a category as a chain of screens. showCategory creates the holder and asks for its first
 * page; nextQuestion reads the stored score, builds the question it points at, or the completed
 * page once the words run out, and slides it in over the previous one. The score in the database
 * decides what comes next, so it must be updated before nextQuestion is called. setupLevels
 * separately lists which levels of each category carry a bonus.
 */
#include "game/category.h"

#include "content/content.h"
#include "content/lang.h"
#include "game/completed.h"
#include "game/question_screen.h"
#include "game/top_bar.h"
#include "platform/analytics/analytics.h"
#include "platform/stage/transition.h"
#include "platform/time/timer.h"
#include "setup/layers.h"
#include "storage/db.h"
#include "storage/options.h"

namespace orv {

namespace {

constexpr double kSlideMs = 500;

} // namespace

BonusLevels setupLevels(const Rules& rules, const WordContent& content) {
    BonusLevels levels;
    const int step = rules.levelBonusSteps;
    for (const auto& category : rules.categories) {
        auto& list = levels[category];
        // The category already has its empty list, so lookups find it; this also keeps a zero step
        // out of the modulo below. A step of 5 with 12 words gives 5 and 10.
        if (step <= 0) continue;
        const int n = content.wordCount(category);
        for (int k = 1; k <= n; ++k)
            if (k % step == 0) list.push_back(k);
    }
    return levels;
}

void animateSlides(const std::shared_ptr<DisplayObject>& outgoing,
                   const std::shared_ptr<DisplayObject>& incoming, const std::string& direction,
                   std::function<void()> whenGone) {
    // Any other direction counts as left.
    const bool right = direction == "right";
    if (outgoing && !outgoing->isRemoved()) {
        // Screens rest at offset 0 with their content centred on cx, so the
        // centre moves from cx to -sw (or 2 sw): a shift of 1.5 screens.
        cancelTransitions(*outgoing);
        // A slide cut short may have left the screen part way, so it starts again from rest.
        outgoing->x = 0;
        Tween t;
        t.time = kSlideMs;
        t.easing = easing::outBack;
        t.x = right ? 2 * sw - cx : -sw - cx;
        std::weak_ptr<DisplayObject> weak = outgoing;
        // whenGone runs only from here, so it is never called when there was no outgoing screen.
        t.onComplete = [weak, whenGone = std::move(whenGone)] {
            if (auto o = weak.lock()) o->removeSelf();
            if (whenGone) whenGone();
        };
        transitionTo(outgoing, std::move(t));
    }
    if (incoming && !incoming->isRemoved()) {
        cancelTransitions(*incoming);
        // Starts one full screen away, on the side opposite to the movement.
        incoming->x = right ? -sw : sw;
        Tween t;
        t.time = kSlideMs;
        t.easing = easing::outBack;
        t.x = 0;
        transitionTo(incoming, std::move(t));
    }
}

void CategoryScreen::nextQuestion() {
    if (isRemoved()) return;
    currentWord = opt.features->db.getScore(category);
    prev = q;
    const WordContent& content = opt.features->content;
    const int length = content.wordCount(category);
    // Scores count from 1: of 20 words, score 20 shows the last (index 19) and 21 the completed
    // page. A score below 1 would index outside the list.
    if (currentWord > length) {
        CompletedOptions c;
        c.category = category;
        c.parentG = std::static_pointer_cast<CategoryScreen>(shared_from_this());
        c.features = opt.features;
        q = newCompletedGroup(c);
    } else {
        const std::string& key = content.master.at(category)[static_cast<size_t>(currentWord - 1)];
        QuestionOptions o;
        // Without a record in this language, word and letters keep their defaults.
        if (const WordRecord* rec = content.record(opt.features->lang.language, key)) {
            o.word = rec->word;
            o.letters = rec->letters;
        }
        o.wordKey = key;
        o.category = category;
        o.categoryLength = length;
        o.number = o.level = currentWord;
        if (const auto it = content.credits.find(key); it != content.credits.end())
            o.creditName = o.creditSite = it->second;
        o.parentG = std::static_pointer_cast<CategoryScreen>(shared_from_this());
        o.features = opt.features;
        q = newQuestionGroup(o);
    }
    if (!q) return;
    insert(q);
    // The callback's copy keeps the outgoing page alive until its slide ends. If another question
    // has come up meanwhile, prev is a different page and is left alone.
    auto old = prev;
    animateSlides(prev, q, "left", [this_ = weak_from_this(), old] {
        auto self = std::static_pointer_cast<CategoryScreen>(this_.lock());
        if (self && self->prev == old) self->prev.reset();
    });
}

std::shared_ptr<CategoryScreen> showCategory(const CategoryOptions& opt) {
    // Timers go first, so none from the earlier screen fires into the new one and none the new
    // question starts is lost.
    timerManager().cancelAll();
    // Must be owned by a shared pointer before nextQuestion, which takes shared and weak pointers
    // to itself.
    auto cat = std::make_shared<CategoryScreen>();
    cat->name = "cat";
    cat->opt = opt;
    cat->category = opt.category;
    trackEvent("showCategory_" + opt.category, "game");
    trackEvent("showCategory", "game");
    if (auto bar = topBar(opt.features->layers)) bar->setMode(SlideType::Quiz);
    cat->nextQuestion();
    return cat;
}

std::shared_ptr<CategoryScreen> currentCategoryScreen(const Layers& layers) {
    if (!layers.mg) return nullptr;
    // The layer may hold another kind of object or a category already taken off the screen; both
    // give null.
    auto cat = std::dynamic_pointer_cast<CategoryScreen>(layers.mg->cat);
    if (!cat || cat->isRemoved()) return nullptr;
    return cat;
}

} // namespace orv
