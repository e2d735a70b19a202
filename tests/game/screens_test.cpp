// The settings menu, the top bar with the how-to-play menu, the completed
// screen and the hint-gain popup, each built alone on the test's own store,
// settings and catalogue: what a tap does to them and what the screen tells.
#include "game/completed.h"
#include "game/info_menu.h"
#include "game/purchase_popup.h"
#include "game/question_screen.h"
#include "game/settings_menu.h"
#include "game/top_bar.h"
#include "platform/stage/alert.h"
#include "sound/sound.h"
#include "tests/game/screen_fixture.h"

namespace orv::testing {
namespace {

using SettingsMenuTest = ScreenTest;

TEST_F(SettingsMenuTest, TheSoundSwitchIsStoredAtOnceAndShowsItsState) {
    auto menu = std::dynamic_pointer_cast<SettingsMenu>(createSettingsMenu(*features, true));
    ASSERT_TRUE(menu);
    ToggleGroup& sound = *menu->soundBlock;
    for (const bool on : {false, true}) {
        tapOn(*sound.soundSwitch);
        EXPECT_EQ(soundOn(bag), on);
        // What the next start reads.
        PropertyBag reread;
        reread.load(root / "docs" / "s.cfg");
        EXPECT_EQ(soundOn(reread), on);
        EXPECT_EQ(sound.caption->text(), lang.get(on ? "settings_on_sound" : "settings_off_sound"));
        EXPECT_NE(sound.soundSwitch->file().find(on ? "sound_on" : "sound_off"), std::string::npos);
    }
}

TEST_F(SettingsMenuTest, StartingOverAsksFirstAndOnlyAYesGoesBackToWordOne) {
    db.updateScore("arcade", 7, true);
    db.updateCompletedScore("arcade", 7, true);
    auto menu = std::dynamic_pointer_cast<SettingsMenu>(createSettingsMenu(*features, true));
    ASSERT_TRUE(menu);

    tapOn(*menu->restartButton);
    ASSERT_TRUE(alertOpen());
    ASSERT_TRUE(pressAlertButton(2)); // cancel
    EXPECT_EQ(db.getScore("arcade"), 7);
    EXPECT_EQ(shell.rebuilds, 0);

    tapOn(*menu->restartButton);
    ASSERT_TRUE(pressAlertButton(1));
    EXPECT_EQ(db.getScore("arcade"), 1);
    // The furthest word reached stays, so replayed words pay no bonus again.
    EXPECT_EQ(db.getCompletedScore("arcade"), 7);
    EXPECT_EQ(shell.rebuilds, 1);
    // The menu comes back at once over the new shell.
    EXPECT_TRUE(menu->isRemoved());
    ASSERT_TRUE(layers.sg->info);
    EXPECT_NE(layers.sg->info, menu);
    EXPECT_TRUE(find("restartButton"));
}

TEST_F(SettingsMenuTest, OneMenuAtATime) {
    hintMenu.shown = true;
    EXPECT_FALSE(createSettingsMenu(*features, true));
    EXPECT_FALSE(createInfoMenu(*features));
    hintMenu.shown = false;
    ASSERT_TRUE(createSettingsMenu(*features, true));
    EXPECT_FALSE(createInfoMenu(*features));
    EXPECT_EQ(findAll("info").size(), 1u);
}

class TopBarTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        bar = createTopBar(*features);
        layers.tg->insert(bar);
        layers.mg->bar = bar;
    }
    static bool visible(const std::shared_ptr<IconButton>& b) { return b && b->alpha > 0; }
    std::shared_ptr<TopBar> bar;
};

TEST_F(TopBarTest, TheLeftButtonFollowsTheScreenAndTheMenu) {
    EXPECT_TRUE(visible(bar->ib));
    EXPECT_FALSE(visible(bar->backIcon));
    EXPECT_FALSE(visible(bar->cb));

    // The info button opens the how-to-play menu; its close button takes the left end.
    tapOn(*bar->ib);
    ASSERT_TRUE(infoMenuShown(layers));
    EXPECT_TRUE(find("licences"));
    EXPECT_TRUE(visible(bar->cb));
    EXPECT_FALSE(visible(bar->ib));
    // A screen change under the menu waits for it to close.
    bar->setMode(SlideType::Quiz);
    EXPECT_FALSE(visible(bar->backIcon));

    tapOn(*bar->cb);
    EXPECT_FALSE(infoMenuShown(layers));
    EXPECT_FALSE(find("info"));
    EXPECT_FALSE(visible(bar->cb));
    EXPECT_TRUE(visible(bar->backIcon));
    EXPECT_FALSE(visible(bar->ib));
}

TEST_F(TopBarTest, TheHintsIconOpensTheHintMenuAndTheCloseButtonClosesIt) {
    tapOn(*bar->shopIcon);
    ASSERT_EQ(hintMenu.opened, std::vector<BuyMenuReason>{BuyMenuReason::TopBar});
    EXPECT_TRUE(hintMenu.shown);
    bar->showCloseButton(); // as the hint menu does when it opens
    tapOn(*bar->cb);
    EXPECT_FALSE(hintMenu.shown);
}

class CompletedScreenTest : public ScreenTest {
protected:
    std::shared_ptr<CompletedGroup> open() {
        CompletedOptions o;
        o.category = "arcade";
        o.parentG = flow;
        o.features = &*features;
        auto g = std::dynamic_pointer_cast<CompletedGroup>(newCompletedGroup(o));
        if (g) layers.mg->insert(g);
        return g;
    }
    std::shared_ptr<FlowRecorder> flow = std::make_shared<FlowRecorder>();
};

TEST_F(CompletedScreenTest, TheCategoryIsMarkedDoneAndRestartsOnceFromWordOne) {
    const int words = static_cast<int>(content.master.at("arcade").size());
    db.updateScore("arcade", words + 1, true);
    db.updateCompletedScore("arcade", words + 1, true);
    auto done = open();
    ASSERT_TRUE(done);
    EXPECT_TRUE(db.isUnlocked("completed_arcade"));
    EXPECT_EQ(events("game_completedGategory_arcade"), 1);

    tapOn(*done->resetButton);
    tapOn(*done->resetButton);
    EXPECT_EQ(db.getScore("arcade"), 1);
    EXPECT_EQ(db.getCompletedScore("arcade"), words + 1);
    EXPECT_EQ(flow->asked, 1);
}

TEST_F(CompletedScreenTest, TheMoreGamesButtonIsThereOnlyWithALink) {
    auto without = open();
    ASSERT_TRUE(without);
    EXPECT_FALSE(without->nextButton->isVisible);
    without->removeSelf();

    rules.completedMoreAppsButtonLink = "https://maker.example/games";
    auto with = open();
    ASSERT_TRUE(with);
    ASSERT_TRUE(with->nextButton->isVisible);
    tapOn(*with->nextButton);
    const auto opened = trace().linesOfKind("openURL");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].value("url", ""), "https://maker.example/games");
    EXPECT_EQ(events("completed_checkMoreApps"), 1);
}

using PurchasePopupTest = ScreenTest;

TEST_F(PurchasePopupTest, ShowsTheKindAndAmountAboveEverythingForAWhile) {
    for (const auto& [kind, picture] :
         {std::pair{HintKind::Bomb, "bomb"}, std::pair{HintKind::Reveal, "reveal"}}) {
        auto popup = showPurchasePopup(rules, lang, kind, 3);
        ASSERT_TRUE(popup);
        EXPECT_EQ(stage().child(stage().numChildren() - 1), popup);
        auto img = std::dynamic_pointer_cast<Image>(find("img", *popup));
        ASSERT_TRUE(img);
        EXPECT_NE(img->file().find(picture), std::string::npos) << img->file();
        auto amount = std::dynamic_pointer_cast<Text>(find("amount", *popup));
        ASSERT_TRUE(amount);
        EXPECT_EQ(amount->text(), "3");
        wait(2500);
        EXPECT_FALSE(popup->isRemoved());
        wait(200);
        EXPECT_TRUE(popup->isRemoved());
    }
}

} // namespace
} // namespace orv::testing
