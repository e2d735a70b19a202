#pragma once
// The small listeners a Game hands the modules it builds (the store, the
// screens, the language menu, the platform's application events), each
// pointing back at the parts of the same game, and the step guard that undoes
// what a start-up step registered.
#include "content/lang.h"
#include "game/screen_features.h"
#include "platform/system/phone.h"
#include "startup/system_events.h"
#include "storage/db.h"

#include <functional>
#include <string>
#include <utility>

namespace orv {

class Promotions;
class Rating;
struct Layers;
struct Options;
struct Rules;

// Runs `undo` when it goes (or is given another): what a step of start-up
// registered is unregistered at the matching point of the teardown.
class StepUndo {
public:
    StepUndo() = default;
    explicit StepUndo(std::function<void()> undo) : undo_(std::move(undo)) {}
    ~StepUndo() { run(); }
    StepUndo(const StepUndo&) = delete;
    StepUndo& operator=(const StepUndo&) = delete;
    StepUndo& operator=(StepUndo&& other) noexcept {
        run();
        undo_ = std::exchange(other.undo_, nullptr);
        return *this;
    }

private:
    void run() {
        if (auto undo = std::exchange(undo_, nullptr)) undo();
    }
    std::function<void()> undo_;
};

// The shell's rebuild for the screens: the top bar and main menu from
// nothing, with what every screen is handed.
struct AppShell final : ShellRebuilder {
    Layers* layers = nullptr; // the shell's main group is set here
    const ScreenFeatures* screens = nullptr;
    void rebuildShell() override;
};

// What shows texts of its own beyond the shell hears of a language change:
// the more-apps caption, the carousel, then the top bar's logo.
struct AppLanguage final : LanguageListener {
    explicit AppLanguage(const Layers& shown) : layers(shown) {}
    const Layers& layers;
    Promotions* promos = nullptr;
    void languageChanged() override;
};

// Every gain of hints that is not silent shows the popup, and the hint
// button on screen shows the new count (a push message's reveals too).
struct HintGainNotice final : HintGainListener {
    HintGainNotice(const Rules& theRules, const Lang& texts, const Layers& shown)
        : rules(theRules), lang(texts), layers(shown) {}
    const Rules& rules;
    const Lang& lang;
    const Layers& layers;
    void hintsGained(HintKind kind, int amount) override;
};

// The store reads and writes the scores of the language the game shows.
struct ShownLanguage final : LanguageSource {
    explicit ShownLanguage(const Lang& shown) : lang(shown) {}
    const Lang& lang;
    [[nodiscard]] std::string currentLanguage() const override { return lang.language; }
};

// The application events while the game runs: the promotion checks, the
// rating counter and the push flag.
struct AppSystemEvents final : SystemEventListener {
    explicit AppSystemEvents(Options& shared) : options(shared) {}
    Options& options;
    Rating* rating = nullptr;
    Promotions* promos = nullptr;
    SystemEventHandler handler;
    void systemEvent(const std::string& type) override;
};

} // namespace orv
