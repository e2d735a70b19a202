#pragma once
// A fresh app on a fresh data directory, driven the way a player drives it:
// find objects by the names the scene dump shows, tap them where a player
// would, spell words on the letter keyboard.
#include "tests/startup/app_fixture.h"

#include "content/content.h"
#include "content/lang.h"
#include "game/category.h"
#include "game/main_menu.h"
#include "game/question_screen.h"
#include "game/top_bar.h"
#include "platform/base/trace.h"
#include "setup/layers.h"
#include "startup/shell.h"
#include "storage/db.h"
#include "storage/options.h"
#include "storage/property_bag.h"

#include <algorithm>
#include <string>
#include <vector>

namespace orv::testing {

// Every hint-gain popup that comes up while it watches, as "<kind> <amount>"
// ("reveal 3"; the kind read from its picture), looked for after each frame
// (a popup stays 2.6 s) and when asked.
class PopupWatch {
public:
    PopupWatch() : hook_(addFrameHook([this] { look(); })) {}
    ~PopupWatch() { removeFrameHook(hook_); }
    PopupWatch(const PopupWatch&) = delete;
    PopupWatch& operator=(const PopupWatch&) = delete;

    [[nodiscard]] const std::vector<std::string>& seen() {
        look();
        return seen_;
    }

private:
    void look() { look(stage()); }
    void look(Group& g) {
        for (const auto& c : g.children()) {
            if (!c || c->isRemoved()) continue;
            auto* popup = dynamic_cast<Group*>(c.get());
            if (!popup) continue;
            if (c->name != "purchasePopup") {
                look(*popup);
                continue;
            }
            if (std::find(known_.begin(), known_.end(), c) != known_.end()) continue;
            known_.push_back(c);
            std::string kind = "?", amount = "0";
            for (const auto& part : popup->children()) {
                if (auto* img = dynamic_cast<Image*>(part.get()); img && part->name == "img")
                    kind = img->file().find("bomb") != std::string::npos ? "bomb" : "reveal";
                if (auto* t = dynamic_cast<Text*>(part.get()); t && part->name == "amount")
                    amount = t->text();
            }
            seen_.push_back(kind + " " + amount);
        }
    }

    int hook_;
    std::vector<std::shared_ptr<DisplayObject>> known_; // kept, so none is counted twice
    std::vector<std::string> seen_;
};

class GameTest : public AppTest {
public:
    // Every live object named `name` under `root`, in drawing order.
    static std::vector<std::shared_ptr<DisplayObject>> findAll(const std::string& name,
                                                               Group& root = stage()) {
        std::vector<std::shared_ptr<DisplayObject>> out;
        collect(root, name, out);
        return out;
    }
    // The topmost (last drawn) live object of that name: the one a tap reaches.
    static std::shared_ptr<DisplayObject> find(const std::string& name, Group& root = stage()) {
        auto all = findAll(name, root);
        return all.empty() ? nullptr : all.back();
    }
    template <class T>
    static std::shared_ptr<T> findAs(const std::string& name, Group& root = stage()) {
        return std::dynamic_pointer_cast<T>(find(name, root));
    }
    static Point centreOf(const DisplayObject& obj) {
        const Bounds b = obj.contentBounds();
        return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
    }
    static void tapOn(const DisplayObject& obj) {
        const Point p = centreOf(obj);
        tap(p.x, p.y);
    }
    // Every text under `root`, in drawing order.
    static std::vector<std::string> texts(Group& root) {
        std::vector<std::string> out;
        collectTexts(root, out);
        return out;
    }
    static long events(const std::string& name) {
        long n = 0;
        for (const auto& l : trace().linesOfKind("analytics"))
            if (l.value("event", "") == name) ++n;
        return n;
    }
    static long sounds(const std::string& name) {
        long n = 0;
        for (const auto& l : trace().linesOfKind("sound"))
            if (l.value("name", "") == name) ++n;
        return n;
    }

    // Starts, lets the splash go; the tutorial is skipped unless asked for.
    void startGameAt(int word, bool withTutorial = false, LaunchOptions launch = {}) {
        start(std::move(launch));
        wait(700);
        if (!withTutorial) game().db.unlock("first_play");
        if (word > 1) {
            game().db.updateScore("arcade", word, true);
            game().db.updateCompletedScore("arcade", word, true);
            game().rebuildShell(); // the main menu shows the level just stored
        }
    }
    // Ends the run; the data directory stays for the next start.
    void stop() {
        endGame();
        nextRun();
    }
    // Presses play on the main menu and lets the first question slide in.
    void pressPlay() {
        auto play = find("play");
        ASSERT_TRUE(play);
        tapOn(*play);
        wait(600);
    }
    // Start, let the splash go, press play and let the first word slide in
    // (without the first game's tutorial over it).
    void startAndPlay() {
        startGameAt(1);
        pressPlay();
        ASSERT_TRUE(question());
    }
    static std::shared_ptr<QuestionGroup> question() {
        auto cat = currentCategoryScreen(game().layers);
        return cat ? std::dynamic_pointer_cast<QuestionGroup>(cat->q) : nullptr;
    }
    // Puts a question for `word` in place of the one in view, as the
    // category screen would build it.
    static std::shared_ptr<QuestionGroup> openWord(const std::string& word,
                                                   const std::string& fillers) {
        auto cat = currentCategoryScreen(game().layers);
        EXPECT_TRUE(cat);
        if (!cat) return nullptr;
        QuestionOptions o;
        o.word = word;
        o.letters = fillers;
        o.wordKey = game().content.master["arcade"].front();
        o.category = "arcade";
        o.categoryLength = static_cast<int>(game().content.master["arcade"].size());
        o.number = o.level = 1;
        o.parentG = cat;
        o.features = cat->opt.features;
        auto q = newQuestionGroup(o);
        if (cat->q) cat->q->removeSelf();
        cat->q = q;
        cat->insert(q);
        return q;
    }
    // The first keyboard tile still on the keyboard with `letter`.
    static std::shared_ptr<KeyTile> keyTile(QuestionGroup& q, const std::string& letter) {
        for (const auto& t : q.kb->tiles)
            if (t->value == letter && t->onKeyboard()) return t;
        return nullptr;
    }
    // Taps the keyboard tiles spelling `letters` (characters of the word's case).
    static void spell(QuestionGroup& q, const std::vector<std::string>& letters) {
        for (const auto& l : letters) {
            auto t = keyTile(q, l);
            ASSERT_TRUE(t) << l;
            tapOn(*t);
        }
    }
    // Taps the keyboard tiles that spell the question's word.
    static void solve(QuestionGroup& q) {
        for (const auto& ch : q.wordArray) {
            if (ch == " ") continue;
            auto tile = keyTile(q, ch);
            ASSERT_TRUE(tile) << "no tile for " << ch << " in " << q.word;
            tapOn(*tile);
        }
    }
    // The letters on the answer row's slots ("" for an empty slot).
    static std::vector<std::string> rowLetters(const QuestionGroup& q) {
        std::vector<std::string> out;
        for (const auto& s : q.wc->slots)
            out.push_back(s->isEmpty ? "" : s->tileValue);
        return out;
    }
    // Waits until the win panel is up and its Next button can be tapped.
    static void waitForPanel() { wait(40 * 16 + 400 + 2500); }
    // Presses play, solves the question shown (which must be word `number`)
    // and waits for its win panel. Null when no question came.
    std::shared_ptr<QuestionGroup> playAndSolve(int number) {
        pressPlay();
        auto q = question();
        EXPECT_TRUE(q);
        if (!q) return nullptr;
        EXPECT_EQ(q->number, number);
        solve(*q);
        waitForPanel();
        return q;
    }
    void pressNext() {
        auto next = find("nextButton");
        ASSERT_TRUE(next);
        tapOn(*next);
        wait(700);
    }

private:
    static void collect(Group& g, const std::string& name,
                        std::vector<std::shared_ptr<DisplayObject>>& out) {
        for (const auto& c : g.children()) {
            if (!c || c->isRemoved()) continue;
            if (c->name == name) out.push_back(c);
            if (auto* sub = dynamic_cast<Group*>(c.get())) collect(*sub, name, out);
        }
    }
    static void collectTexts(Group& g, std::vector<std::string>& out) {
        for (const auto& c : g.children()) {
            if (!c || c->isRemoved()) continue;
            if (auto* t = dynamic_cast<Text*>(c.get())) out.push_back(t->text());
            if (auto* sub = dynamic_cast<Group*>(c.get())) collectTexts(*sub, out);
        }
    }
};

} // namespace orv::testing
