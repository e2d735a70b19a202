#pragma once
// A fresh app on a fresh data directory, with helpers to find screens by
// the names the scene dump shows and to tap them where a player would.
#include "tests/startup/app_fixture.h"

#include "game/category.h"
#include "game/main_menu.h"
#include "game/question_screen.h"
#include "game/top_bar.h"
#include "platform/trace.h"
#include "storage/db.h"
#include "storage/layers.h"
#include "storage/options.h"

#include <string>
#include <vector>

namespace orv::testing {

class GameTest : public AppTest {
public:
    // Every live, shown object named `name` under `root`, in drawing order.
    static std::vector<std::shared_ptr<DisplayObject>> findAll(const std::string& name, Group& root = stage()) {
        std::vector<std::shared_ptr<DisplayObject>> out;
        collect(root, name, out);
        return out;
    }
    static std::shared_ptr<DisplayObject> find(const std::string& name, Group& root = stage()) {
        auto all = findAll(name, root);
        return all.empty() ? nullptr : all.front();
    }
    static Point centreOf(const DisplayObject& obj) {
        const Bounds b = obj.contentBounds();
        return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
    }
    static void tapOn(const DisplayObject& obj) {
        const Point p = centreOf(obj);
        tap(p.x, p.y);
    }
    // Start, let the splash go, press play and let the first word slide in
    // (without the first game's tutorial over it).
    void startAndPlay() {
        start();
        db.unlock("first_play");
        wait(700);
        auto play = find("play");
        ASSERT_TRUE(play);
        tapOn(*play);
        wait(600);
        ASSERT_TRUE(question());
    }
    static std::shared_ptr<QuestionGroup> question() {
        auto cat = currentCategoryScreen();
        return cat ? std::dynamic_pointer_cast<QuestionGroup>(cat->q) : nullptr;
    }
    // Puts a question for `word` in place of the one in view, as the
    // category screen would build it.
    static std::shared_ptr<QuestionGroup> openWord(const std::string& word, const std::string& fillers) {
        auto cat = currentCategoryScreen();
        QuestionOptions o;
        o.word = word;
        o.letters = fillers;
        o.wordKey = contentMaster["arcade"].front();
        o.category = "arcade";
        o.categoryLength = static_cast<int>(contentMaster["arcade"].size());
        o.number = o.level = 1;
        o.parentG = cat;
        auto q = newQuestionGroup(o);
        if (cat->q) cat->q->removeSelf();
        cat->q = q;
        cat->insert(q);
        return q;
    }
    // The first keyboard tile still on the keyboard with `letter`.
    static std::shared_ptr<KeyTile> keyTile(QuestionGroup& q, const std::string& letter) {
        for (const auto& t : q.kb->tiles)
            if (t->value == letter && t->alpha > 0) return t;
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
    // The letters on the answer row's slots ("" for an empty slot).
    static std::vector<std::string> rowLetters(const QuestionGroup& q) {
        std::vector<std::string> out;
        for (const auto& s : q.wc->slots) out.push_back(s->isEmpty ? "" : s->tileValue);
        return out;
    }
    static long soundCount(const std::string& name) {
        long n = 0;
        for (const auto& l : trace().lines())
            if (l["kind"] == "sound" && l.value("name", "") == name) ++n;
        return n;
    }

private:
    static void collect(Group& g, const std::string& name, std::vector<std::shared_ptr<DisplayObject>>& out) {
        for (const auto& c : g.children()) {
            if (!c || c->isRemoved()) continue;
            if (c->name == name) out.push_back(c);
            if (auto* sub = dynamic_cast<Group*>(c.get())) collect(*sub, name, out);
        }
    }
};

} // namespace orv::testing
