#pragma once
// One run of the game on one engine: what start-up builds and what lives
// across screens. Building a Game runs the start-up sequence up to the main
// menu and the splash; its members are declared in the order start-up makes
// them, so they go in the reverse order and the destructor is the teardown.
// Its engine must be in use (bound by its owner) while it is built, while it
// runs and while it goes; two games on two engines run side by side.
#include "content/content.h"
#include "content/lang.h"
#include "game/screen_features.h"
#include "setup/layers.h"
#include "setup/rules.h"
#include "startup/game_listeners.h"
#include "startup/progress_notice.h"
#include "storage/db.h"
#include "storage/options.h"
#include "storage/property_bag.h"
#include "ui/widgets.h"

#include <memory>
#include <string>

namespace orv {

class AppPush;
class DesktopKeys;
class Engine;
class HintShop;
class Promotions;
class Text;
struct AppFeatures;
struct LaunchOptions;

class Game {
public:
    // Runs every step of the start-up in order. The platform (directories,
    // device profile, services) is set up before. When a rules, settings or
    // content file is missing or malformed the game stops early: started()
    // is false and error() names the file.
    Game(Engine& engine, const LaunchOptions& launch);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    [[nodiscard]] bool started() const { return error_.empty(); }
    [[nodiscard]] const std::string& error() const { return error_; }

    // The top bar and main menu built again from nothing (as the settings
    // menu has it done after a language change); nothing before the shell.
    void rebuildShell() { shell.rebuildShell(); }

private:
    // Stops the program when the game's engine is not the one in use as the
    // game starts, before any part is made (the destructor checks the same
    // before any part goes).
    struct OnItsEngine {
        explicit OnItsEngine(const Engine& engine);
    };
    Engine& engine_;
    OnItsEngine onItsEngine_{engine_};
    std::string error_;
    Rules loadedRules_; // written by loadRules only

public:
    // The state of the run, in the order start-up makes it.
    const Rules& rules = loadedRules_;                  // loaded at the start, read-only
    Options options;                                    // what push and the system events share
    Lang lang;                                          // the texts and the current language
    StatusMessage statusMessage{rules};                 // the status toast of the run
    ProgressNotice progressNotice{statusMessage, lang}; // outlives the stores opened with it
    Layers layers;                                      // what every screen builds into
    PropertyBag propertyBag;                            // the settings, on "s.cfg"
    Db db;                                              // the game store
    WordContent content;                                // the words
    BonusLevels levels;                                 // from the rules and the word content
    AppShell shell;                                     // rebuilds with `screens`
    AppLanguage language{layers};                       // tells `promos` and the top bar
    HintGainNotice hintGains{rules, lang, layers};      // the store's gains shown
    ShownLanguage shownLanguage{lang};                  // the store's language
    AppSystemEvents systemEvents{options};              // tells the rating and `promos`
    std::unique_ptr<AppFeatures> features;              // sharing, the rating
    std::unique_ptr<Promotions> promos;                 // the promotion features
    std::unique_ptr<AppPush> push;                      // push messages (not on Android)
    std::unique_ptr<HintShop> hintShop;                 // the hint menu and its bonus actions
    std::unique_ptr<ScreenFeatures> screens;            // what every screen is handed
    std::unique_ptr<DesktopKeys> keys;                  // act on the shell and the screens
    std::shared_ptr<Text> testLabel;                    // the test build's label

private:
    [[nodiscard]] bool fail(const std::string& message);

    // The start-up steps, in their order.
    DeviceFlags prepareScreen(const LaunchOptions& launch);
    void openSettingsAndTexts();
    [[nodiscard]] bool loadRules(const LaunchOptions& launch, const DeviceFlags& device);
    void setUpPlatform();
    void startFeatures(const LaunchOptions& launch, const DeviceFlags& device);
    void offerPromotionsAndRating();
    [[nodiscard]] bool loadWords();
    void showShell();
    void listenAndShowSplash();

    // What the steps registered (listeners, timers, the shell on the stage,
    // the open store). Declared last, so the teardown undoes them first, in
    // the reverse order, while everything they refer to still stands.
    StepUndo layersShown_;
    StepUndo storeOpened_;
    StepUndo ratingOffered_;
    StepUndo shellShown_;
    StepUndo eventsHeard_;
    StepUndo noticeArmed_;
};

// The build flavour compiled in (ORVINDA_RELEASE_BUILD); --test-build turns
// a release binary into a test build at run time.
[[nodiscard]] bool compiledAsRelease();

} // namespace orv
