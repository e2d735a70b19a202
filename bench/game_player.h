#pragma once
// Plays the real game in this process the way a player does (find objects
// by their dump names, tap them, spell words), so benchmarks measure the
// screens the game really shows rather than a made-up scene.
#include "content/content.h"
#include "game/category.h"
#include "game/question_screen.h"
#include "platform/base/files.h"
#include "platform/engine/engine.h"
#include "platform/services/services.h"
#include "platform/stage/display.h"
#include "platform/system/launch.h"
#include "platform/time/random.h"
#include "setup/layers.h"
#include "startup/game.h"
#include "startup/shell.h"
#include "storage/db.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orv::bench {

class GamePlayer {
public:
    // A fresh game, on an engine of its own, on a fresh data directory under
    // `scratch`; the backend (fonts, pictures) must exist already, and its
    // measures serve this engine too.
    GamePlayer(const std::filesystem::path& resources, const std::filesystem::path& scratch) {
        MediaProbe& measures = mediaProbe();
        engine_.emplace();
        inUse_.emplace(*engine_);
        setMediaProbe(&measures);
        std::filesystem::remove_all(scratch / "docs");
        std::filesystem::create_directories(scratch / "docs");
        setDirectories({resources, scratch / "docs", scratch / "tmp"});
        DeviceProfile phone;
        (void)deviceProfileByName("iphone5", phone);
        setDeviceProfile(phone);
        // The same photos and letters every run, so shots can be compared.
        setEpochSeconds(1700000000);
        randomSeed(1);
        useRecordingServices();
        game_.emplace(*engine_, LaunchOptions{});
        started_ = game_->started();
        if (!started_) std::printf("start-up failed: %s\n", game_->error().c_str());
        wait(700);
        game_->db.unlock("first_play"); // no tutorial over the first word
    }
    ~GamePlayer() {
        game_.reset();
        shutdownServices();
    }
    GamePlayer(const GamePlayer&) = delete;
    GamePlayer& operator=(const GamePlayer&) = delete;

    [[nodiscard]] bool started() const { return started_; }

    static void wait(double ms) {
        const double frame = 1000.0 / 60.0;
        for (double t = 0; t < ms; t += frame)
            advanceFrame(frame);
    }
    static void tap(float x, float y) {
        injectTouch(TouchPhase::Began, x, y);
        injectTouch(TouchPhase::Ended, x, y);
    }
    // The topmost live object named `name`.
    static std::shared_ptr<DisplayObject> find(const std::string& name) {
        std::shared_ptr<DisplayObject> found;
        findIn(stage(), name, found);
        return found;
    }
    // Taps the middle of the object named `name`; false when there is none.
    static bool tapOn(const std::string& name) {
        auto obj = find(name);
        if (!obj) return false;
        const Bounds b = obj->contentBounds();
        tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
        return true;
    }
    [[nodiscard]] std::shared_ptr<QuestionGroup> question() const {
        auto cat = currentCategoryScreen(game_->layers);
        return cat ? std::dynamic_pointer_cast<QuestionGroup>(cat->q) : nullptr;
    }
    // Makes `word` (1-based) the next one the play button opens.
    void jumpTo(int word) {
        game_->db.updateScore("arcade", word, true);
        game_->db.updateCompletedScore("arcade", word, true);
        game_->rebuildShell(); // the main menu shows the level just stored
    }
    [[nodiscard]] int words() { return static_cast<int>(game_->content.master["arcade"].size()); }

    bool pressPlay() {
        if (!tapOn("play")) return false;
        wait(600);
        return question() != nullptr;
    }
    // Spells the word in view and waits until its win panel can be used.
    bool solve() {
        auto q = question();
        if (!q) return false;
        for (const auto& ch : q->wordArray) {
            if (ch == " ") continue;
            std::shared_ptr<KeyTile> tile;
            for (const auto& t : q->kb->tiles)
                if (t->value == ch && t->onKeyboard()) {
                    tile = t;
                    break;
                }
            if (!tile) return false;
            const Bounds b = tile->contentBounds();
            tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
        }
        wait(40 * 16 + 400 + 2500);
        return find("nextButton") != nullptr;
    }
    static bool pressNext() {
        if (!tapOn("nextButton")) return false;
        wait(700);
        return true;
    }

private:
    static void findIn(Group& g, const std::string& name, std::shared_ptr<DisplayObject>& found) {
        for (const auto& c : g.children()) {
            if (!c || c->isRemoved()) continue;
            if (c->name == name) found = c;
            if (c->type() == ObjectType::Group) findIn(static_cast<Group&>(*c), name, found);
        }
    }
    std::optional<Engine> engine_;
    std::optional<Engine::Use> inUse_; // the player's engine, while it plays
    std::optional<Game> game_;
    bool started_ = false;
};

} // namespace orv::bench
