// The main menu alone, on the test's own store and catalogue: the level it
// shows, what each button opens, and the rate button that goes for good.
#include "game/info_menu.h"
#include "game/main_menu.h"
#include "tests/game/screen_fixture.h"

namespace orv::testing {
namespace {

class MainMenuTest : public ScreenTest {
protected:
    std::shared_ptr<MainMenu> open() {
        auto menu = createMainMenu(*features);
        layers.mg->main = menu;
        layers.mg->insert(menu);
        return menu;
    }
    static std::shared_ptr<MenuButton> button(const MainMenu& menu, const std::string& kind) {
        for (const auto& b : menu.btns)
            if (b->type == kind) return b;
        return nullptr;
    }
};

TEST_F(MainMenuTest, PlayShowsTheStoredWordAndSlidesTheCategoryIn) {
    db.updateScore("arcade", 12, true);
    auto menu = open();
    auto badgeNumber = std::dynamic_pointer_cast<Group>(find("levelNumber", *menu));
    ASSERT_TRUE(badgeNumber);
    auto number = std::dynamic_pointer_cast<Text>(find("label", *badgeNumber));
    ASSERT_TRUE(number);
    EXPECT_EQ(number->text(), "12");

    tapOn(*button(*menu, "play"));
    EXPECT_EQ(layers.mg->currentSlideType, SlideType::Quiz);
    ASSERT_TRUE(layers.mg->cat);
    EXPECT_EQ(events("game_newQuestion"), 1);
    // While it slides, the menu's buttons do nothing more.
    tapOn(*button(*menu, "shop"));
    EXPECT_TRUE(hintMenu.opened.empty());
    wait(1000);
    EXPECT_TRUE(menu->isRemoved());
    EXPECT_FALSE(layers.mg->main);
}

TEST_F(MainMenuTest, HintsAndSettingsOpenTheirMenus) {
    auto menu = open();
    tapOn(*button(*menu, "shop"));
    EXPECT_EQ(hintMenu.opened, std::vector<BuyMenuReason>{BuyMenuReason::MainMenuButton});
    hintMenu.shown = false;
    tapOn(*button(*menu, "settings"));
    EXPECT_TRUE(infoMenuShown(layers));
    EXPECT_TRUE(find("soundBlock"));
}

TEST_F(MainMenuTest, TheRateButtonRatesOnceAndIsGoneForGood) {
    auto menu = open();
    auto rate = button(*menu, "rate");
    ASSERT_TRUE(rate);
    tapOn(*rate);
    EXPECT_EQ(events("rate_rateOpened_mainmenu"), 1);
    EXPECT_TRUE(db.isUnlocked("ratemainmenu"));
    EXPECT_EQ(rate->alpha, 0); // and so no longer touchable
    tapOn(*rate);
    EXPECT_EQ(events("rate_rateOpened_mainmenu"), 1);

    menu->removeSelf();
    auto next = open();
    EXPECT_FALSE(button(*next, "rate"));
    EXPECT_EQ(next->btns.size(), 3u);
}

} // namespace
} // namespace orv::testing
