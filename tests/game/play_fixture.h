#pragma once
// A fresh app driven the way a player drives it: find objects by the names
// the scene dump shows, tap them, spell words on the letter keyboard.
#include "tests/startup/app_fixture.h"

#include "content/content.h"
#include "content/lang.h"
#include "game/question_screen.h"
#include "platform/audio.h"
#include "platform/trace.h"
#include "startup/shell.h"
#include "storage/db.h"
#include "storage/layers.h"
#include "storage/options.h"

#include <string>
#include <vector>

namespace orv::testing {

class PlayTest : public AppTest {
protected:
    // Sounds without a sound card end on a timer; an engine reset drops the
    // timer but not the channel, so free every channel for each new run.
    void SetUp() override {
        AppTest::SetUp();
        resetAudio();
    }
    static std::vector<std::shared_ptr<DisplayObject>> findAll(const std::string& name,
                                                               Group& root = stage()) {
        std::vector<std::shared_ptr<DisplayObject>> out;
        collect(root, name, out);
        return out;
    }
    // The topmost (last drawn) live object of that name.
    static std::shared_ptr<DisplayObject> find(const std::string& name, Group& root = stage()) {
        auto all = findAll(name, root);
        return all.empty() ? nullptr : all.back();
    }
    template <class T>
    static std::shared_ptr<T> findAs(const std::string& name, Group& root = stage()) {
        return std::dynamic_pointer_cast<T>(find(name, root));
    }
    static void tapOn(const DisplayObject& obj) {
        const Bounds b = obj.contentBounds();
        tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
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
        if (!withTutorial) db.unlock("first_play");
        if (word > 1) {
            db.updateScore("arcade", word, true);
            db.updateCompletedScore("arcade", word, true);
            rebuildShell(); // the main menu shows the level just stored
        }
    }
    // Ends the run; the data directory stays for the next start.
    void stop() {
        shutdownGame();
        resetEngine();
        resetAudio();
    }
    // Presses play on the main menu and lets the first question slide in.
    void pressPlay() {
        auto play = find("play");
        ASSERT_TRUE(play);
        tapOn(*play);
        wait(600);
    }
    static std::shared_ptr<QuestionGroup> question() { return findAs<QuestionGroup>("q"); }

    // Taps the keyboard tiles that spell the question's word.
    static void solve(QuestionGroup& q) {
        for (const auto& ch : q.wordArray) {
            if (ch == " ") continue;
            std::shared_ptr<KeyTile> tile;
            for (const auto& t : q.kb->tiles)
                if (t->value == ch && t->onKeyboard()) {
                    tile = t;
                    break;
                }
            ASSERT_TRUE(tile) << "no tile for " << ch << " in " << q.word;
            tapOn(*tile);
        }
    }
    // Waits until the win panel of `q` is up and its Next button can be tapped.
    static void waitForPanel() { wait(40 * 16 + 400 + 2500); }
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
