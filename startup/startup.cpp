#include "startup/startup.h"

#include "content/content.h"
#include "content/lang.h"
#include "game/desktop_keys.h"
#include "game/hint_menu.h"
#include "game/hints.h"
#include "game/purchase_popup.h"
#include "game/top_bar.h"
#include "platform/analytics/analytics.h"
#include "platform/audio/audio.h"
#include "platform/base/files.h"
#include "platform/base/log.h"
#include "platform/engine/engine.h"
#include "platform/services/services.h"
#include "platform/store/kvstore.h"
#include "platform/system/launch.h"
#include "platform/system/phone.h"
#include "platform/time/timer.h"
#include "push/push.h"
#include "setup/layers.h"
#include "startup/device_profile.h"
#include "startup/features.h"
#include "startup/game_config.h"
#include "startup/progress_notice.h"
#include "startup/resource_check.h"
#include "startup/shell.h"
#include "startup/splash.h"
#include "startup/subsystems.h"
#include "startup/system_events.h"
#include "storage/db.h"
#include "storage/options.h"
#include "storage/property_bag.h"
#include "ui/widgets.h"

#include <cstdio>
#include <memory>

#ifndef ORVINDA_RELEASE_BUILD
#define ORVINDA_RELEASE_BUILD 1
#endif

namespace orv {
namespace {

// The shell's rebuild for the screens: the top bar and main menu from
// nothing, with what every screen is handed.
struct AppShell final : ShellRebuilder {
    const ScreenFeatures* screens = nullptr;
    void rebuildShell() override {
        if (screens) orv::rebuildShell(*screens);
    }
};

// What shows texts of its own beyond the shell hears of a language change:
// the more-apps caption, the carousel, then the top bar's logo.
struct AppLanguage final : LanguageListener {
    explicit AppLanguage(const Layers& shown) : layers(shown) {}
    const Layers& layers;
    Promotions* promos = nullptr;
    void languageChanged() override {
        if (promos) promos->languageChanged();
        if (auto bar = topBar(layers)) bar->createLogo();
    }
};

// Every gain of hints that is not silent shows the popup, and the hint
// button on screen shows the new count (a push message's reveals too).
struct HintGainNotice final : HintGainListener {
    HintGainNotice(const Rules& theRules, const Lang& texts, const Layers& shown)
        : rules(theRules), lang(texts), layers(shown) {}
    const Rules& rules;
    const Lang& lang;
    const Layers& layers;
    void hintsGained(HintKind kind, int amount) override {
        showPurchasePopup(rules, lang, kind, amount);
        refreshHintButton(layers, kind);
    }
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
    void systemEvent(const std::string& type) override {
        if (rating && promos) handler.handle(type, *rating, *promos, options);
    }
};

struct StartupState {
    std::string error;
    Rules rules;                           // loaded at every start, read-only after it
    WordContent content;                   // the words, loaded at every start
    BonusLevels levels;                    // from the rules and the word content
    Options options;                       // what push and the system events share
    PropertyBag propertyBag;               // the settings, on "s.cfg" while the game runs
    Lang lang;                             // the texts and the current language
    Db db;                                 // the game store, open while the game runs
    Layers layers;                         // what every screen builds into
    StatusMessage statusMessage{rules};    // the status toast of the run
    std::unique_ptr<AppFeatures> features; // sharing, the rating: the whole run
    std::unique_ptr<Promotions> promos;    // the promotion features: the whole run
    std::unique_ptr<AppPush> push;         // push messages (not on Android); uses the rating
    std::unique_ptr<HintShop> hintShop;    // the hint menu and its bonus actions
    AppShell shell;                        // rebuilds with `screens`
    AppLanguage language{layers};          // tells `promos` and the top bar
    HintGainNotice hintGains{rules, lang, layers}; // the store's gains shown
    ShownLanguage shownLanguage{lang};             // the store's language
    AppSystemEvents systemEvents{options};         // tells the rating and `promos`
    std::unique_ptr<DesktopKeys> keys;             // acts on the shell and the screens
    std::unique_ptr<ScreenFeatures> screens;       // what every screen is handed
    TimerHandle ratingTimer;
    std::shared_ptr<Text> testLabel;
    ProgressNotice progressNotice{statusMessage, lang}; // outlives every store opened with it
};
StartupState& state() {
    static StartupState s;
    return s;
}

bool fail(const std::string& message) {
    state().error = message;
    std::fprintf(stderr, "orvinda: %s\n", message.c_str());
    return false;
}

void createLayers(Layers& layers) {
    auto& [background, sg, pg, tg, mg] = layers;
    background = newImage(nullptr, "images/bgr.png", sw, sh);
    if (background) {
        background->name = "background";
        background->x = cx;
        background->y = cy;
    }
    sg = std::make_shared<ScreenLayer>();
    stage().insert(sg);
    pg = newGroup(nullptr);
    tg = newGroup(nullptr);
    sg->name = "sg";
    pg->name = "pg";
    tg->name = "tg";
}

} // namespace

bool compiledAsRelease() {
    return ORVINDA_RELEASE_BUILD != 0;
}

void requestShellRebuild() {
    state().shell.rebuildShell();
}

const std::string& startupError() {
    return state().error;
}

const Rules& gameRules() {
    return state().rules;
}

const Options& gameOptions() {
    return state().options;
}

const Layers& gameLayers() {
    return state().layers;
}

PropertyBag& gameSettings() {
    return state().propertyBag;
}

Db& gameDb() {
    return state().db;
}

Lang& gameLang() {
    return state().lang;
}

WordContent& gameContent() {
    return state().content;
}

bool startGame() {
    StartupState& st = state();
    st.error.clear();

    // 1. The launch arguments, before anything else: the app's parsed
    // command line, kept by the platform for the whole run (one copy).
    const LaunchOptions& launch = launchOptions();

    // 2. No status bar; the screen never dims or locks while playing.
    setStatusBarHidden(true);
    setIdleTimerDisabled(true);

    // 3. Background, then the layers bottom to top.
    createLayers(st.layers);

    // 4. The device profile (the logical screen is constant).
    const DeviceFlags device = deviceFlagsFor(deviceProfile());

    // 5. The settings bag. (JSON is a library every module links.)
    st.propertyBag.load(pathFor(propertyBagFileName, Dir::Documents), &st.progressNotice);

    // 6. The text catalogue and the current language.
    if (auto problem = loadTextCatalogue(st.lang, st.propertyBag)) logLine(*problem);

    // 7. The build flavour and the game rules (they need isAndroid).
    st.options = Options{};
    st.rules = Rules{};
    Rules& loading = st.rules; // written here only
    loading.device = device;
    loading.releaseBuild = compiledAsRelease() && !launch.testBuild;
    if (auto problem = loadGameRules(pathFor("rules.json"), device.isAndroid, loading))
        return fail(*problem);

    // 8. Fonts, links and ids of this platform; the test build's fresh store.
    if (auto problem = loadPlatformSettings(pathFor("settings.json"), device.isAndroid, loading))
        return fail(*problem);
    loading.testDb = !loading.releaseBuild;
    if (auto problem = missingResourceFolder()) return fail(*problem);
    if (launch.contentBase) loading.contentBase = *launch.contentBase;
    const Rules& rules = st.rules;

    // 9. Our sounds mix with other apps' audio.
    setAmbientMixing(true);

    // 10. Diagnostics off in a release; unbuffered output in a test build.
    setDiagnosticsEnabled(!rules.releaseBuild);
    if (!rules.releaseBuild) std::setvbuf(stdout, nullptr, _IONBF, 0);

    // 11. Analytics (test builds print events instead).
    setAnalyticsPrintOnly(!rules.releaseBuild);
    if (AnalyticsService* service = analyticsService()) service->start(rules.analyticsID);

    // 12. The subsystems, in this order.
    calls::initUtf8Functions();
    calls::initSound();
    calls::initInterfaceKit();
    calls::initTimerManager();
    calls::initLanguageButton();
    // The rating prompt and sharing; the prompt shows above every layer.
    st.features = std::make_unique<AppFeatures>(services(), rules, st.lang, stage(),
                                                directories().documents, st.statusMessage);
    // The promotion features: more-apps screen and carousel, pictures, alerts.
    st.promos = calls::makePromotions(rules, st.propertyBag, st.lang, st.features->rating);
    st.language.promos = st.promos.get();
    calls::initWidgetLibrary();
    calls::initEasing();
    if (!device.isAndroid)
        st.push =
            calls::initPush(rules, st.options, st.db, st.propertyBag, st.lang, st.features->rating);
    st.hintShop = std::make_unique<HintShop>(rules, st.lang, st.layers, st.propertyBag, st.db,
                                             st.features->social());
    st.screens = std::make_unique<ScreenFeatures>(ScreenFeatures{
        rules, st.levels, st.content, st.lang, st.layers, st.propertyBag, st.db,
        st.features->social(), *st.hintShop, st.shell, st.language, st.promos->menuFeatures()});
    st.db.open(rules, services().keyValueStore(&st.progressNotice), st.shownLanguage,
               &st.hintGains);
    if (!rules.releaseBuild) calls::initContentTools();

    // 13. Promotion checks and, a little later, the rating counter.
    if (rules.releaseBuild) st.promos->displayPromo();
    st.promos->showPromoAlert();
    st.ratingTimer =
        performWithDelay(400, [&rating = st.features->rating] { rating.offerRating(7); });

    // 14. No cached counters: every screen reads the counts from the store.
    // 15. Word content; 16. the level catalogue.
    if (auto problem = calls::callLoadContent(st.content)) return fail(*problem);
    st.levels = calls::callSetupLevels(rules, st.content);
    // Named on every start, release or not: each leaves a dead end in play.
    const std::vector<std::string> problems = resourceProblems(rules, st.content);
    for (size_t i = 0; i < problems.size() && i < 20; ++i)
        std::fprintf(stderr, "orvinda: resource problem: %s\n", problems[i].c_str());
    if (problems.size() > 20)
        std::fprintf(stderr, "orvinda: and %zu more resource problems\n", problems.size() - 20);

    // 17. The shell, and the desktop keys that act on it and the screens.
    st.shell.screens = st.screens.get();
    st.keys = std::make_unique<DesktopKeys>(*st.screens);
    addKeyListener(*st.keys);
    requestShellRebuild();

    // 18. The start sound, except in the simulator.
    if (deviceProfile().environment != "simulator")
        calls::callPlayFX(st.propertyBag, "correct_screen", 100);

    // 19. Badge cleared; system events from now on.
    setIconBadge(0);
    st.systemEvents.rating = &st.features->rating;
    st.systemEvents.promos = st.promos.get();
    addSystemEventListener(st.systemEvents);

    // 20. The splash over everything.
    showSplash(rules);

    // 21. The test build's label.
    if (!rules.releaseBuild) st.testLabel = showTestVersionLabel(rules);

    // 22. A store that cannot keep progress says so once the splash is gone.
    st.progressNotice.started();
    return true;
}

void shutdownGame() {
    StartupState& st = state();
    removeSystemEventListener(st.systemEvents);
    st.systemEvents.rating = nullptr;
    st.systemEvents.promos = nullptr;
    if (st.keys) removeKeyListener(*st.keys);
    st.keys.reset();
    st.systemEvents.handler.cancelTimers();
    cancelTimer(st.ratingTimer);
    st.ratingTimer = {};
    st.progressNotice.reset();

    auto& [background, sg, pg, tg, mg] = st.layers;
    for (auto* layer :
         {static_cast<DisplayObject*>(mg.get()), static_cast<DisplayObject*>(sg.get()),
          static_cast<DisplayObject*>(pg.get()), static_cast<DisplayObject*>(tg.get()),
          static_cast<DisplayObject*>(background.get()),
          static_cast<DisplayObject*>(st.testLabel.get())})
        if (layer) layer->removeSelf();
    if (mg && mg->bar) mg->bar->removeSelf();
    mg.reset();
    sg.reset();
    pg.reset();
    tg.reset();
    st.shell.screens = nullptr;
    background.reset();
    st.testLabel.reset();
    st.screens.reset();
    st.hintShop.reset();
    st.push.reset();
    st.language.promos = nullptr;
    st.promos.reset(); // before the rating its alerts may ask for
    st.features.reset();

    st.db.close();
    st.propertyBag.reset();
    st.lang.clear();
    st.content.clear();
    st.options = Options{};
    st.rules = Rules{};
    st.levels.clear();
}

} // namespace orv
