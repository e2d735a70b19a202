#include "tests/play/game_fixture.h"

#include "content/content.h"

namespace orv {
namespace {

using testing::GameTest;

TEST_F(GameTest, BonusLevelsAreEveryTenthWord) {
    start();
    ASSERT_EQ(game().content.master["arcade"].size(), 364u);
    auto menu = std::dynamic_pointer_cast<MainMenu>(game().layers.mg->main);
    ASSERT_TRUE(menu && menu->features && menu->features->levels.count("arcade"));
    const auto& arcade = menu->features->levels.at("arcade");
    ASSERT_EQ(arcade.size(), 36u);
    EXPECT_EQ(arcade.front(), 10);
    EXPECT_EQ(arcade.back(), 360);

    game().content.master["arcade"].resize(9);
    const BonusLevels fewer = setupLevels(game().rules, game().content);
    ASSERT_TRUE(fewer.count("arcade"));
    EXPECT_TRUE(fewer.at("arcade").empty());
}

TEST_F(GameTest, SlidesWithOnlyOneSideMoveInOrRemove) {
    start();
    auto incoming = newGroup(nullptr);
    newRect(incoming.get(), cx, cy, sw, sh);
    animateSlides(nullptr, incoming, "left");
    EXPECT_EQ(incoming->x, sw);
    wait(250);
    EXPECT_LT(incoming->x, sw / 2); // well under way
    wait(260);
    EXPECT_EQ(incoming->x, 0.0f); // lands exactly on its target
    EXPECT_FALSE(incoming->isRemoved());

    bool ran = false;
    animateSlides(incoming, nullptr, "right", [&] { ran = true; });
    wait(250);
    EXPECT_FALSE(incoming->isRemoved());
    EXPECT_FALSE(ran);
    wait(260);
    EXPECT_TRUE(incoming->isRemoved());
    EXPECT_TRUE(ran);

    auto back = newGroup(nullptr);
    animateSlides(nullptr, back, "right");
    EXPECT_EQ(back->x, -sw);
}

} // namespace
} // namespace orv
