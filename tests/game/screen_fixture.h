#pragma once
// One screen on its own, without start-up: the rules, the text catalogue,
// the game store, the settings bag and the layers belong to the test and are
// handed to the screen in a ScreenFeatures, as start-up hands its own. The
// hint menu, the shell's rebuild, the language change and the category
// screen are recorders the test reads.
#include "content/content.h"
#include "content/lang.h"
#include "game/category.h"
#include "game/question_flow.h"
#include "game/screen_features.h"
#include "platform/base/files.h"
#include "platform/base/trace.h"
#include "platform/engine/engine.h"
#include "platform/services/services.h"
#include "platform/stage/touch.h"
#include "platform/store/kvstore.h"
#include "setup/layers.h"
#include "setup/rules.h"
#include "social/rating.h"
#include "social/sharing.h"
#include "storage/db.h"
#include "storage/property_bag.h"
#include "ui/widgets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace orv::testing {

struct ShellRecorder final : ShellRebuilder {
    int rebuilds = 0;
    void rebuildShell() override { ++rebuilds; }
};

// Opens as the hint menu does: not while it is open.
struct HintMenuRecorder final : HintMenuOpener {
    std::vector<BuyMenuReason> opened;
    bool shown = false;
    void showBuyMenu(BuyMenuReason reason) override {
        if (shown) return;
        opened.push_back(reason);
        shown = true;
    }
    void closeBuyMenu() override { shown = false; }
    [[nodiscard]] bool buyMenuShown() const override { return shown; }
};

struct LanguageRecorder final : LanguageListener {
    int changes = 0;
    void languageChanged() override { ++changes; }
};

// The category screen behind a screen: counts how often it is asked for the next word.
struct FlowRecorder final : QuestionFlow {
    int asked = 0;
    void nextQuestion() override { ++asked; }
};

// The store reads and writes the progress of the catalogue's language.
struct CatalogueLanguage final : LanguageSource {
    explicit CatalogueLanguage(const Lang& l) : lang(l) {}
    const Lang& lang;
    [[nodiscard]] std::string currentLanguage() const override { return lang.language; }
};

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = std::filesystem::temp_directory_path() /
               ("orv_screen_" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(root / "docs");
        saved = directories();
        setDirectories({ORVINDA_TEST_RESOURCES, root / "docs", root / "tmp"});
        useRecordingServices();
        trace().clear();
        setRules();
        bag.load(root / "docs" / "s.cfg");
        if (auto problem = loadTextCatalogue(lang, bag)) FAIL() << *problem;
        if (auto problem = loadContent(content)) FAIL() << *problem;
        levels = setupLevels(rules, content);
        createLayers();
        store = makeMemoryStore();
        db.open(rules, *store, language);
        status.emplace(statusMessage);
        sharing.emplace(services(), rules, lang, *status);
        rating.emplace(root / "docs", services(), rules, lang, stage());
        features.emplace(ScreenFeatures{.rules = rules,
                                        .levels = levels,
                                        .content = content,
                                        .lang = lang,
                                        .layers = layers,
                                        .propertyBag = bag,
                                        .db = db,
                                        .social = {*sharing, *rating},
                                        .hintMenu = hintMenu,
                                        .shell = shell,
                                        .languageChange = languageChange,
                                        .promos = std::nullopt});
    }
    void TearDown() override {
        features.reset();
        rating.reset();
        sharing.reset();
        db.close();
        layers = {};
        shutdownServices();
        bag.reset();
        setDirectories(saved);
        std::filesystem::remove_all(root);
    }

    // The rules the screens read: the game's own fonts and starting counters.
    void setRules() {
        rules.appFont = rules.tileFont = rules.headlineFont = rules.photoByLineFont =
            "Curse Casual JVE";
        rules.categories = {"arcade"};
        rules.standardCoins = 100;
        rules.hintTypes = {HintKind::Reveal, HintKind::Bomb};
        rules.hintStartValues = {3, 4};
        rules.levelBonusSteps = 10;
        rules.levelBonusStandard = {1, 1};
    }

    // The background and the layers bottom to top, as start-up lays them;
    // with a main group, which the shell would build, for the top bar.
    void createLayers() {
        layers.background = newImage(nullptr, "images/bgr.png", sw, sh);
        layers.sg = std::make_shared<ScreenLayer>();
        layers.sg->name = "sg";
        stage().insert(layers.sg);
        layers.pg = newGroup(nullptr);
        layers.pg->name = "pg";
        layers.tg = newGroup(nullptr);
        layers.tg->name = "tg";
        layers.mg = std::make_shared<MainGroup>();
        layers.mg->name = "mg";
        layers.sg->insert(layers.mg);
    }

    static void wait(double ms) {
        for (double t = 0; t < ms; t += 1000.0 / 60.0)
            advanceFrame(1000.0 / 60.0);
    }
    // A whole touch at the middle of `obj`, where a finger would press it.
    static void tapOn(const DisplayObject& obj) {
        const Bounds b = obj.contentBounds();
        const float x = (b.xMin + b.xMax) / 2, y = (b.yMin + b.yMax) / 2;
        injectTouch(TouchPhase::Began, x, y);
        injectTouch(TouchPhase::Ended, x, y);
    }
    // Every live object named `name` under `root`, in drawing order.
    static std::vector<std::shared_ptr<DisplayObject>> findAll(const std::string& name,
                                                               Group& root = stage()) {
        std::vector<std::shared_ptr<DisplayObject>> out;
        for (const auto& c : root.children()) {
            if (!c || c->isRemoved()) continue;
            if (c->name == name) out.push_back(c);
            if (auto* g = dynamic_cast<Group*>(c.get())) {
                auto inner = findAll(name, *g);
                out.insert(out.end(), inner.begin(), inner.end());
            }
        }
        return out;
    }
    static std::shared_ptr<DisplayObject> find(const std::string& name, Group& root = stage()) {
        auto all = findAll(name, root);
        return all.empty() ? nullptr : all.back();
    }
    static long events(const std::string& name) {
        long n = 0;
        for (const auto& l : trace().linesOfKind("analytics"))
            if (l.value("event", "") == name) ++n;
        return n;
    }

    std::filesystem::path root;
    Directories saved;
    Rules rules;
    WordContent content;
    BonusLevels levels;
    PropertyBag bag;
    Lang lang;
    CatalogueLanguage language{lang};
    Layers layers;
    std::unique_ptr<KeyValueStore> store;
    Db db;
    StatusMessage statusMessage{rules};
    std::optional<ToastStatus> status;
    std::optional<Sharing> sharing;
    std::optional<Rating> rating;
    HintMenuRecorder hintMenu;
    ShellRecorder shell;
    LanguageRecorder languageChange;
    // What the screen under test is handed; made in SetUp from the above.
    std::optional<ScreenFeatures> features;
};

} // namespace orv::testing
