#include "startup/game.h"

#include "content/content_tools.h"
#include "game/category.h"
#include "game/desktop_keys.h"
#include "game/hint_menu.h"
#include "game/hints.h"
#include "game/main_menu.h"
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
#include "sound/sound.h"
#include "startup/device_profile.h"
#include "startup/features.h"
#include "startup/game_config.h"
#include "startup/resource_check.h"
#include "startup/shell.h"
#include "startup/splash.h"

#include <cstdio>

#ifndef ORVINDA_RELEASE_BUILD
#define ORVINDA_RELEASE_BUILD 1
#endif

namespace orv {
namespace {

void createLayers(Layers& layers, Group& stageRoot) {
    auto& [background, sg, pg, tg, mg] = layers;
    background = newImage(nullptr, "images/bgr.png", sw, sh);
    if (background) {
        background->name = "background";
        background->x = cx;
        background->y = cy;
    }
    sg = std::make_shared<ScreenLayer>();
    stageRoot.insert(sg);
    pg = newGroup(nullptr);
    tg = newGroup(nullptr);
    sg->name = "sg";
    pg->name = "pg";
    tg->name = "tg";
}

// The shell, the layers and the test build's label off the stage (what
// was never built is skipped; removing twice does nothing).
void removeLayers(Layers& layers, std::shared_ptr<Text>& testLabel) {
    auto& [background, sg, pg, tg, mg] = layers;
    if (mg && mg->bar) mg->bar->removeSelf();
    for (DisplayObject* shown :
         {static_cast<DisplayObject*>(mg.get()), static_cast<DisplayObject*>(sg.get()),
          static_cast<DisplayObject*>(pg.get()), static_cast<DisplayObject*>(tg.get()),
          static_cast<DisplayObject*>(background.get()),
          static_cast<DisplayObject*>(testLabel.get())})
        if (shown) shown->removeSelf();
    layers = Layers{};
    testLabel.reset();
}

// Pictures and the more-apps screen lie above every layer, on the stage itself.
std::unique_ptr<Promotions> makePromotions(const Rules& rules, PropertyBag& propertyBag,
                                           const Lang& lang, Rating& rating, Group& stageRoot) {
    Services& s = services();
    return std::make_unique<Promotions>(*s.http, *s.links, *s.adverts, propertyBag, lang,
                                        directories().documents, stageRoot, promoSettings(rules),
                                        rating);
}

std::unique_ptr<AppPush> makePush(const Game& game, const LaunchOptions& launch, Options& options,
                                  Db& db, PropertyBag& propertyBag, Rating& rating) {
    PushSettings settings;
    settings.apiHost = launch.pushBase.value_or(game.rules.pushApiHost);
    settings.appId = game.rules.pushAppId;
    settings.pageUrl = game.rules.pushUrl;
    // What the system reports; the game's own language when it reports none.
    settings.language = systemLanguage(launch.systemLanguage).value_or(game.lang.language);
    // The message the app was launched with, as start-up kept it.
    services().push->setLaunchNotification(launch.notification);
    return std::make_unique<AppPush>(services(), db, propertyBag, game.lang, rating, options,
                                     std::move(settings));
}

// Named on every start, release or not: each leaves a dead end in play.
void reportResourceProblems(const Rules& rules, const WordContent& content) {
    const std::vector<std::string> problems = resourceProblems(rules, content);
    for (size_t i = 0; i < problems.size() && i < 20; ++i)
        std::fprintf(stderr, "orvinda: resource problem: %s\n", problems[i].c_str());
    if (problems.size() > 20)
        std::fprintf(stderr, "orvinda: and %zu more resource problems\n", problems.size() - 20);
}

} // namespace

bool compiledAsRelease() {
    return ORVINDA_RELEASE_BUILD != 0;
}

Game::OnItsEngine::OnItsEngine(const Engine& engine) {
    requireEngineInUse(engine, "a game starting");
}

Game::Game(Engine& engine, const LaunchOptions& launch) : engine_(engine) {
    const DeviceFlags device = prepareScreen(launch);
    openSettingsAndTexts();
    if (!loadRules(launch, device)) return;
    setUpPlatform();
    startFeatures(launch, device);
    offerPromotionsAndRating();
    if (!loadWords()) return;
    showShell();
    listenAndShowSplash();
}

Game::~Game() {
    requireEngineInUse(engine_, "a game ending");
}

bool Game::fail(const std::string& message) {
    error_ = message;
    std::fprintf(stderr, "orvinda: %s\n", message.c_str());
    return false;
}

// The launch arguments before anything else; no status bar, no dimming; the
// background and the layers bottom to top; the device profile.
DeviceFlags Game::prepareScreen(const LaunchOptions& launch) {
    setLaunchOptions(launch);
    setStatusBarHidden(true);
    setIdleTimerDisabled(true);
    createLayers(layers, *engine_.stage.root);
    layersShown_ = StepUndo([this] { removeLayers(layers, testLabel); });
    return deviceFlagsFor(deviceProfile());
}

// The settings bag first of all (JSON is a library every module links),
// then the text catalogue and the current language it names.
void Game::openSettingsAndTexts() {
    propertyBag.load(pathFor(propertyBagFileName, Dir::Documents), &progressNotice);
    if (auto problem = loadTextCatalogue(lang, propertyBag)) logLine(*problem);
}

// The build flavour and the game rules (they need isAndroid), then the fonts,
// links and ids of this platform, and the test build's fresh store.
bool Game::loadRules(const LaunchOptions& launch, const DeviceFlags& device) {
    loadedRules_.device = device;
    loadedRules_.releaseBuild = compiledAsRelease() && !launch.testBuild;
    if (auto problem = loadGameRules(pathFor("rules.json"), device.isAndroid, loadedRules_))
        return fail(*problem);
    if (auto problem =
            loadPlatformSettings(pathFor("settings.json"), device.isAndroid, loadedRules_))
        return fail(*problem);
    loadedRules_.testDb = !loadedRules_.releaseBuild;
    if (auto problem = missingResourceFolder()) return fail(*problem);
    if (launch.contentBase) loadedRules_.contentBase = *launch.contentBase;
    return true;
}

// Our sounds mix with other apps' audio; diagnostics off in a release and
// unbuffered output in a test build; analytics (test builds print events).
void Game::setUpPlatform() {
    setAmbientMixing(true);
    setDiagnosticsEnabled(!rules.releaseBuild);
    if (!rules.releaseBuild) std::setvbuf(stdout, nullptr, _IONBF, 0);
    setAnalyticsPrintOnly(!rules.releaseBuild);
    if (AnalyticsService* service = analyticsService()) service->start(rules.analyticsID);
}

// The features in their order: the rating prompt and sharing (the prompt
// shows above every layer), the promotion features, push (never on
// Android), the hint menu, what the screens are handed, the game store
// (which writes the starting counters on a fresh installation) and the
// content tools of test builds. UTF-8, sound, the interface kit, timers,
// widgets and easing are ready as soon as they are linked.
void Game::startFeatures(const LaunchOptions& launch, const DeviceFlags& device) {
    Group& stageRoot = *engine_.stage.root;
    features = std::make_unique<AppFeatures>(services(), rules, lang, stageRoot,
                                             directories().documents, statusMessage);
    promos = makePromotions(rules, propertyBag, lang, features->rating, stageRoot);
    language.promos = promos.get();
    if (!device.isAndroid)
        push = makePush(*this, launch, options, db, propertyBag, features->rating);
    hintShop = std::make_unique<HintShop>(rules, lang, layers, propertyBag, db, features->social());
    screens = std::make_unique<ScreenFeatures>(
        ScreenFeatures{rules, levels, content, lang, layers, propertyBag, db, features->social(),
                       *hintShop, shell, language, promos->menuFeatures()});
    db.open(rules, services().keyValueStore(&progressNotice), shownLanguage, &hintGains);
    // The store was opened with this game's notice: it goes with the game, as
    // it would with the app's process.
    storeOpened_ = StepUndo([this] {
        db.close();
        services().closeKeyValueStore();
    });
    if (!rules.releaseBuild) loadContentTools();
}

// The promotion checks and, a little later, the rating counter.
void Game::offerPromotionsAndRating() {
    if (rules.releaseBuild) promos->displayPromo();
    promos->showPromoAlert();
    const TimerHandle ratingTimer =
        performWithDelay(400, [&rating = features->rating] { rating.offerRating(7); });
    ratingOffered_ = StepUndo([ratingTimer] { cancelTimer(ratingTimer); });
}

// The word content and the level catalogue. Every screen reads the counts
// from the store, so there are no cached counters to fill.
bool Game::loadWords() {
    if (auto problem = loadContent(content)) return fail(*problem);
    levels = setupLevels(rules, content);
    reportResourceProblems(rules, content);
    return true;
}

// The shell and the desktop keys that act on it and the screens; the start
// sound, except in the simulator.
void Game::showShell() {
    shell.layers = &layers;
    shell.screens = screens.get();
    keys = std::make_unique<DesktopKeys>(*screens);
    addKeyListener(*keys);
    shellShown_ = StepUndo([this] {
        removeKeyListener(*keys);
        shell.screens = nullptr;
        shell.layers = nullptr;
        removeLayers(layers, testLabel);
    });
    rebuildShell();
    if (deviceProfile().environment != "simulator") {
        FxOptions fx;
        fx.delayMs = 100;
        playFX(propertyBag, "correct_screen", fx);
    }
}

// The badge cleared and the system events heard from now on; the splash
// over everything, the test build's label, and a store that cannot keep
// progress says so once the splash is gone.
void Game::listenAndShowSplash() {
    setIconBadge(0);
    systemEvents.rating = &features->rating;
    systemEvents.promos = promos.get();
    addSystemEventListener(systemEvents);
    eventsHeard_ = StepUndo([this] {
        removeSystemEventListener(systemEvents);
        systemEvents.handler.cancelTimers();
    });
    showSplash(rules);
    if (!rules.releaseBuild) testLabel = showTestVersionLabel(rules);
    progressNotice.started();
    noticeArmed_ = StepUndo([this] { progressNotice.reset(); });
}

void AppShell::rebuildShell() {
    if (layers && screens) orv::rebuildShell(*layers, *screens);
}

void AppLanguage::languageChanged() {
    if (promos) promos->languageChanged();
    if (auto bar = topBar(layers)) bar->createLogo();
}

void HintGainNotice::hintsGained(HintKind kind, int amount) {
    showPurchasePopup(rules, lang, kind, amount);
    refreshHintButton(layers, kind);
}

void AppSystemEvents::systemEvent(const std::string& type) {
    if (rating && promos) handler.handle(type, *rating, *promos, options);
}

} // namespace orv
