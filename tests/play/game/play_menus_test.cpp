// The settings and how-to-play menus: the sound switch and its file, the
// language change behind them, the restart behind an alert, one menu at a
// time and the top bar's close button.
#include "tests/play/game_fixture.h"

#include "game/info_menu.h"
#include "game/settings_menu.h"
#include "game/top_bar.h"
#include "platform/stage/alert.h"
#include "sound/sound.h"

#include <fstream>
#include <sstream>

namespace orv::testing {
namespace {

class MenusTest : public GameTest {
protected:
    std::shared_ptr<SettingsMenu> openSettings() {
        auto button = find("settings");
        EXPECT_TRUE(button);
        if (!button) return nullptr;
        tapOn(*button);
        wait(300);
        return findAs<SettingsMenu>("info");
    }
    std::string settingsFile() const {
        std::ifstream in(root / "docs" / "s.cfg");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static std::string headlineOf(MenuOverlay& menu) { return texts(*menu.headline).back(); }
    static std::string levelShown() {
        auto number = find("levelNumber");
        return number ? texts(static_cast<Group&>(*number)).back() : "";
    }
};

TEST_F(MenusTest, TheSoundSwitchIsWrittenAtEachToggle) {
    startGameAt(1);
    auto menu = openSettings();
    ASSERT_TRUE(menu);
    EXPECT_TRUE(soundOn(game().propertyBag));
    const long pops = sounds("pop_effect");

    tapOn(*menu->soundBlock->soundSwitch);
    EXPECT_FALSE(soundOn(game().propertyBag));
    EXPECT_NE(settingsFile().find("sound=false"), std::string::npos);
    EXPECT_EQ(menu->soundBlock->soundSwitch->file(), "images/settings_sound_off.png");
    EXPECT_EQ(menu->soundBlock->caption->text(), game().lang.get("settings_off_sound"));

    tapOn(*menu->soundBlock->soundSwitch);
    EXPECT_TRUE(soundOn(game().propertyBag));
    EXPECT_NE(settingsFile().find("sound=true"), std::string::npos);
    EXPECT_EQ(menu->soundBlock->soundSwitch->file(), "images/settings_sound_on.png");
    EXPECT_EQ(sounds("pop_effect"), pops); // the switch makes no button sound

    // Off survives a restart, and the menu reads it back.
    tapOn(*menu->soundBlock->soundSwitch);
    restart();
    wait(700);
    EXPECT_FALSE(soundOn(game().propertyBag));
    menu = openSettings();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->soundBlock->soundSwitch->file(), "images/settings_sound_off.png");
}

TEST_F(MenusTest, ALanguageChangeKeepsTheMenuOpenInTheNewLanguageOverANewMainMenu) {
    startGameAt(1);
    auto menu = openSettings();
    ASSERT_TRUE(menu);
    auto oldMain = game().layers.mg->main;
    tapOn(*menu->languageButton);
    wait(300);
    auto flag = find("de");
    ASSERT_TRUE(flag);
    tapOn(*flag);
    wait(300);

    EXPECT_EQ(game().lang.language, "de");
    EXPECT_TRUE(menu->isRemoved());
    auto now = findAs<SettingsMenu>("info");
    ASSERT_TRUE(now);
    EXPECT_EQ(findAll("info").size(), 1u);
    EXPECT_EQ(headlineOf(*now), game().lang.languages["de"]["settings_headline"]);
    EXPECT_FLOAT_EQ(now->alpha, 1.0f); // reopened without a fade
    EXPECT_EQ(game().layers.sg->info, now);
    EXPECT_TRUE(infoMenuShown(game().layers));
    EXPECT_NE(game().layers.mg->main, oldMain);
    EXPECT_TRUE(oldMain->isRemoved());
    auto bar = topBar(game().layers);
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->cb->alpha, 1);
    EXPECT_EQ(bar->ib->alpha, 0);
}

TEST_F(MenusTest, RestartConfirmedGoesBackToLevelOneAndCancelledChangesNothing) {
    startGameAt(50);
    ASSERT_EQ(levelShown(), "50");
    auto menu = openSettings();
    ASSERT_TRUE(menu);

    // Cancel by the second button, then by cancelling the alert.
    tapOn(*menu->restartButton);
    ASSERT_TRUE(alertOpen());
    ASSERT_TRUE(pressAlertButton(2));
    tapOn(*menu->restartButton);
    ASSERT_TRUE(cancelOpenAlert());
    EXPECT_EQ(game().db.getScore("arcade"), 50);
    EXPECT_FALSE(menu->isRemoved());

    tapOn(*menu->restartButton);
    const auto alerts = trace().linesOfKind("alert");
    ASSERT_FALSE(alerts.empty());
    EXPECT_EQ(alerts.back().value("title", ""), game().lang.get("restart_warning_headline"));
    ASSERT_TRUE(pressAlertButton(1));
    wait(100);
    EXPECT_EQ(game().db.getScore("arcade"), 1);
    EXPECT_EQ(game().db.getCompletedScore("arcade"), 50);
    EXPECT_EQ(levelShown(), "1");
    EXPECT_TRUE(findAs<SettingsMenu>("info"));
    EXPECT_TRUE(menu->isRemoved());

    tapOn(*topBar(game().layers)->cb);
    wait(100);
    pressPlay();
    auto q = question();
    ASSERT_TRUE(q);
    EXPECT_EQ(q->number, 1);
}

TEST_F(MenusTest, OneMenuAtATimeAndTheCloseButtonBringsTheInfoButtonBack) {
    startGameAt(1);
    auto bar = topBar(game().layers);
    ASSERT_TRUE(bar);
    tapOn(*bar->ib);
    wait(300);
    auto info = findAs<InfoMenu>("info");
    ASSERT_TRUE(info);
    EXPECT_EQ(game().layers.sg->info, info);
    auto mainMenu = std::dynamic_pointer_cast<MainMenu>(game().layers.mg->main);
    ASSERT_TRUE(mainMenu && mainMenu->features);
    EXPECT_FALSE(createSettingsMenu(*mainMenu->features));
    EXPECT_FALSE(createInfoMenu(*mainMenu->features));
    EXPECT_EQ(findAll("info").size(), 1u);
    // Nothing beneath can be pressed.
    tapOn(*find("play"));
    wait(600);
    EXPECT_EQ(currentSlideType(game().layers), SlideType::MainMenu);

    tapOn(*bar->cb);
    wait(100);
    EXPECT_TRUE(info->isRemoved());
    EXPECT_FALSE(infoMenuShown(game().layers));
    EXPECT_FALSE(game().layers.sg->info);
    EXPECT_EQ(bar->ib->alpha, 1);
    EXPECT_EQ(bar->cb->alpha, 0);
    EXPECT_TRUE(openSettings());
}

TEST_F(MenusTest, TheHowToPlayTextFitsItsColumnInEveryLanguage) {
    startGameAt(1);
    auto mainMenu = std::dynamic_pointer_cast<MainMenu>(game().layers.mg->main);
    ASSERT_TRUE(mainMenu && mainMenu->features);
    for (const auto& code : languageList) {
        SCOPED_TRACE(code);
        game().lang.set(code, game().propertyBag);
        auto info = std::dynamic_pointer_cast<InfoMenu>(createInfoMenu(*mainMenu->features));
        ASSERT_TRUE(info && info->text && info->plateImage);
        EXPECT_FLOAT_EQ(info->maxWidth, code == "de" || code == "fr" ? 310.0f : 280.0f);
        const Bounds text = info->text->contentBounds(), plate = info->plateImage->contentBounds();
        EXPECT_LE(text.width(), info->maxWidth + 0.01f);
        EXPECT_NEAR((text.xMin + text.xMax) / 2, cx, 1.0f);
        EXPECT_GE(text.yMin, info->headline->contentBounds().yMax - 0.5f);
        EXPECT_LE(text.yMax, plate.yMax);
        EXPECT_NE(texts(*info->text).front().find(' '), std::string::npos);
        closeInfoMenu(game().layers);
    }
}

} // namespace
} // namespace orv::testing
