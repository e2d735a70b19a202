/*
 * Drives the language button and the flag menu it opens with injected touches, on a real stage but
 * with a temporary documents directory. The fixture builds the button over its own settings and
 * catalogue, and two counters record the listener and the plain callback. Opening the menu takes a
 * tap and some frames; a tap on a flag then stores the language, notifies both and closes the
 * menu, while a tap elsewhere only closes it. The button holds its menu weakly, so an empty
 * `lock()` is how the tests see it gone.
 */
#include "content/lang.h"
#include "game/language_button.h"
#include "platform/base/files.h"
#include "platform/base/trace.h"
#include "platform/engine/engine.h"
#include "platform/system/launch.h"
#include "storage/options.h"
#include "storage/property_bag.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

namespace orv {
namespace {

namespace fs = std::filesystem;

// Counts the changes the menu reports.
struct CountingListener final : LanguageListener {
    int calls = 0;
    void languageChanged() override { ++calls; }
};

class LangMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        root =
            fs::temp_directory_path() / ("orv_langmenu_" + std::to_string(std::random_device{}()));
        fs::create_directories(root);
        // The old directories are kept before they are replaced, for TearDown to put back. The
        // settings path is resolved only after the switch, so that it lies under the temporary
        // root.
        saved = directories();
        setDirectories({ORVINDA_TEST_RESOURCES, root, root / "tmp"});
        propertyBag.load(pathFor(propertyBagFileName, Dir::Documents));
        loadTextCatalogue(lang, propertyBag);
        LanguageButtonOptions o;
        o.xWidth = o.yHeight = 100;
        o.ipadScale = 1;
        o.xPos = o.yPos = 50;
        o.func = [this] { ++funcCalls; };
        o.listener = &listener;
        o.font = "Curse Casual JVE";
        button = createLanguageButton(lang, propertyBag, o);
        stage().insert(button);
    }
    void TearDown() override {
        button.reset();
        propertyBag.reset();
        setDirectories(saved);
        fs::remove_all(root);
    }
    static void tapAt(Point p) {
        injectTouch(TouchPhase::Began, p.x, p.y);
        injectTouch(TouchPhase::Ended, p.x, p.y);
    }
    static Point centreOf(const DisplayObject& o) {
        const Bounds b = o.contentBounds();
        return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
    }
    void openMenu() {
        tapAt(centreOf(*button->flag));
        ASSERT_TRUE(button->menu.lock());
        // Fifteen frames of a sixtieth of a second make 250 ms.
        for (int i = 0; i < 15; ++i)
            advanceFrame(1000.0 / 60.0); // past the fade-in
    }

    fs::path root;
    Directories saved;
    PropertyBag propertyBag; // the run's settings
    Lang lang;               // the run's catalogue
    std::shared_ptr<LanguageButton> button;
    CountingListener listener;
    int funcCalls = 0;
};

TEST_F(LangMenuTest, SevenFlagsInARowOfFourAndACentredRowOfThree) {
    openMenu();
    auto menu = button->menu.lock();
    ASSERT_EQ(menu->flags.size(), 7u);
    std::vector<Point> c;
    for (const auto& f : menu->flags)
        c.push_back(centreOf(*f));
    for (int i = 1; i < 4; ++i) {
        EXPECT_NEAR(c[i].y, c[0].y, 0.01);
        EXPECT_NEAR(c[i].x - c[i - 1].x, 56, 0.01); // 50 wide, 6 apart
    }
    // The rows are as far apart as the columns. With the first flag at x = 0 the full row is
    // centred on 84, so the short one belongs at 28, 84 and 140.
    EXPECT_NEAR(c[4].y - c[0].y, 56, 0.01);
    // The short row sits centred under the full one, and the block on the screen.
    EXPECT_NEAR((c[4].x + c[6].x) / 2, (c[0].x + c[3].x) / 2, 0.01);
    EXPECT_NEAR((c[0].x + c[3].x) / 2, cx, 0.01);
    EXPECT_NEAR((c[0].y + c[4].y) / 2, cy, 0.01);
    if (menu->highlight) {
        EXPECT_NEAR(centreOf(*menu->highlight).x, c[0].x, 0.01); // English is current
    }
}

TEST_F(LangMenuTest, TouchOutsideTheFlagsClosesWithoutAChange) {
    openMenu();
    // Cleared after the menu has opened, so that only lines from the closing tap can count.
    trace().clear();
    tapAt({10, 550});
    EXPECT_FALSE(button->menu.lock());
    EXPECT_EQ(lang.language, "en");
    EXPECT_EQ(listener.calls, 0);
    EXPECT_EQ(funcCalls, 0);
    EXPECT_TRUE(trace().linesOfKind("analytics").empty());
}

TEST_F(LangMenuTest, ChoosingAFlagChangesTheLanguageAndRunsEveryCallback) {
    openMenu();
    auto german = button->menu.lock()->flags[1];
    tapAt(centreOf(*german));
    EXPECT_FALSE(button->menu.lock());
    EXPECT_EQ(lang.language, "de");
    EXPECT_EQ(propertyBag.getProperty("language"), PropertyValue("de"));
    EXPECT_EQ(listener.calls, 1);
    EXPECT_EQ(funcCalls, 1);

    // The current language's flag again: the whole sequence all the same.
    openMenu();
    trace().clear();
    tapAt(centreOf(*button->menu.lock()->flags[1]));
    // The counters run on from the first choice, so one more call makes two; the trace was
    // cleared, so its two lines belong to this choice alone.
    EXPECT_EQ(listener.calls, 2);
    EXPECT_EQ(funcCalls, 2);
    EXPECT_EQ(trace().linesOfKind("analytics").size(), 2u);
}

TEST_F(LangMenuTest, RemovingTheButtonTakesItsOpenMenuAlong) {
    // The screen holding the button can close under the open menu (Escape
    // closes the settings menu); the menu's plate must not stay behind,
    // swallowing every touch.
    openMenu();
    // Copied while the button still exists, and weak so that the test itself does not keep the
    // menu alive.
    std::weak_ptr<LanguageMenu> menu = button->menu;
    button->removeSelf();
    button.reset();
    // Something else may still own the menu for a while; then it must at least be marked as
    // removed.
    EXPECT_TRUE(menu.expired() || menu.lock()->isRemoved());
    for (const auto& obj : stage().children())
        EXPECT_NE(obj->name, "languageMenu");
}

TEST_F(LangMenuTest, DisabledButtonsIgnoreTouches) {
    // Set after SetUp has built the button, so the setting has to be read at the touch, not at
    // creation.
    button->settings.disabled = true;
    tapAt(centreOf(*button->flag));
    EXPECT_FALSE(button->menu.lock());
}

} // namespace
} // namespace orv
