/*
 * Drives the game by keyboard and game pad alone and checks which control holds the focus after
 * each step. Key and pad events are dispatched straight into the stage, and the focus is read back
 * by the control's name or address. Menus and alerts take the focus while open and return it on
 * closing, so the tests wait for those transitions before looking. The helper that walks the pad
 * to a control steers by the positions of the two controls on the stage, which makes the tests
 * depend on the layout and not on the order of creation.
 */
#include "tests/play/game_fixture.h"

#include "platform/base/trace.h"
#include "platform/engine/engine.h"
#include "platform/stage/alert.h"
#include "platform/stage/focus.h"
#include "platform/stage/keys.h"
#include "platform/stage/pad.h"
#include "sound/sound.h"

namespace orv {
namespace {

using testing::GameTest;

// Gives an empty name when nothing has the focus, so a lost focus shows up as a mismatch instead
// of a crash.
std::string focusedName() {
    DisplayObject* f = focusedControl();
    return f ? f->name : "";
}

// The name is noted after each press. Asking for one press more than there are controls shows the
// wrap: six controls and seven presses end on the first again.
std::vector<std::string> tabNames(int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) {
        dispatchKey("Tab");
        out.push_back(focusedName());
    }
    return out;
}

// The ring is looked for among the stage's direct children. A removed ring is passed over, and one
// that is still there counts as shown only while it is on the stage.
bool ringShown() {
    for (const auto& c : stage().children())
        if (c && !c->isRemoved() && isFocusRing(*c)) return c->onStage();
    return false;
}

// Moves the focus with the D-pad alone until it reaches `target`.
void padTo(const DisplayObject& target) {
    // Thirty steps are the limit, so an unreachable target fails the check below instead of
    // looping for ever.
    for (int step = 0; step < 30 && focusedControl() != &target; ++step) {
        DisplayObject* f = focusedControl();
        // With no focus yet there is no place to steer from; a first Down gives one.
        if (!f) {
            dispatchPad(PadButton::Down);
            continue;
        }
        const Point a = GameTest::centreOf(*f), b = GameTest::centreOf(target);
        // Rows are settled before columns. From (40, 300) to (200, 400) it goes down until the
        // heights differ by at most 20, then right.
        if (std::abs(b.y - a.y) > 20)
            dispatchPad(b.y > a.y ? PadButton::Down : PadButton::Up);
        else
            dispatchPad(b.x > a.x ? PadButton::Right : PadButton::Left);
    }
    // Addresses are compared, because several controls may share a name.
    ASSERT_EQ(focusedControl(), &target) << "the pad could not reach " << target.name;
}

TEST_F(GameTest, TabGoesInReadingOrderOnEachScreen) {
    startGameAt(1);
    // The main menu: the top bar, then the column of buttons.
    EXPECT_EQ(tabNames(7), (std::vector<std::string>{"ib", "shopIcon", "play", "shop", "settings",
                                                     "rate", "ib"}));
    // Backwards from the first control wraps round to the last.
    dispatchKey("Shift+Tab");
    EXPECT_EQ(focusedName(), "rate");

    // The settings menu takes the focus; what lies under it never has it.
    tapOn(*find("settings"));
    wait(800);
    EXPECT_EQ(focusedName(), "soundSwitch");
    // Five presses come back to where they started: the menu's own controls and the two of the top
    // bar still in reach form the whole ring.
    EXPECT_EQ(tabNames(5), (std::vector<std::string>{"languageButton", "restartButton", "cb",
                                                     "shopIcon", "soundSwitch"}));
}

TEST_F(GameTest, ArrowsReachTheNearestControlThatWay) {
    startAndPlay();
    auto q = openWord("cat", "xyzqwvbnmklopsdfghju");
    wait(500);
    const auto& t = q->kb->tiles;
    dispatchKey("Tab");
    padTo(*t[0]);
    struct Case {
        size_t from;
        const char* key;
        const DisplayObject* to;
    };
    // The tiles lie in rows of seven, so tile 8 is below tile 1 (8 - 7 = 1). At the left and right
    // ends, and below tile 13, the focus stays put instead of wrapping.
    const Case cases[] = {
        {0, "Right", t[1].get()}, {0, "Down", t[7].get()},    {8, "Up", t[1].get()},
        {8, "Left", t[7].get()},  {7, "Left", t[7].get()},    {13, "Down", t[13].get()},
        {6, "Right", t[6].get()}, {12, "Right", t[13].get()},
    };
    for (const Case& c : cases) {
        padTo(*t[c.from]);
        dispatchKey(c.key);
        EXPECT_EQ(focusedControl(), c.to) << "from tile " << c.from << " " << c.key;
    }
    // Up from the keyboard leaves it for the hint buttons above.
    padTo(*t[5]);
    dispatchKey("Up");
    EXPECT_EQ(focusedName(), "bomb");
}

TEST_F(GameTest, AMenuTakesTheFocusAndGivesItBackWhenItCloses) {
    startGameAt(1);
    dispatchKey("Tab");
    padTo(*find("settings"));
    dispatchKey("Space");
    wait(800);
    EXPECT_EQ(focusedName(), "soundSwitch");
    dispatchKey("Escape");
    wait(800);
    EXPECT_EQ(focusedName(), "settings");
    // The focus came back through keys, so the ring must be visible with it.
    EXPECT_TRUE(ringShown());
}

TEST_F(GameTest, TheRingShowsOnlyAfterAKeyAndGoesWithThePointer) {
    startGameAt(1);
    EXPECT_FALSE(ringShown());
    EXPECT_FALSE(focusedControl());
    dispatchKey("Return"); // nothing focused: Return plays, as ever
    wait(600);
    ASSERT_TRUE(question());
    EXPECT_FALSE(ringShown());
    // This one key both gives the first focus and shows the ring.
    dispatchKey("Down");
    EXPECT_TRUE(ringShown());
    hideFocusRing(); // the mouse moved
    EXPECT_FALSE(ringShown());
    EXPECT_FALSE(focusedControl()) << "Return and Space press nothing now";
}

TEST_F(GameTest, AWordIsSolvedARevealUsedAndAHintRowChosenWithThePadAlone) {
    startAndPlay();
    auto q = openWord("cat", "xyzqwvbnmklopsdfghju");
    wait(500);
    const int reveals = game().db.getReveals();
    // X uses a reveal directly, with nothing focused beforehand.
    dispatchPad(PadButton::X);
    wait(600);
    EXPECT_EQ(game().db.getReveals(), reveals - 1);
    // A revealed letter is a tile in its slot marked as fixed; exactly one may be, as one reveal
    // was spent.
    int fixed = 0;
    for (const auto& s : q->wc->slots)
        fixed += s->childTile && s->childTile->isFixed;
    EXPECT_EQ(fixed, 1);

    dispatchPad(PadButton::Down);
    for (size_t i = 0; i < q->wc->slots.size(); ++i) {
        // The slot filled by the reveal is skipped, leaving two letters of "cat" to type.
        if (!q->wc->slots[i]->isEmpty) continue;
        auto tile = keyTile(*q, q->wordArray[i]);
        ASSERT_TRUE(tile);
        padTo(*tile);
        dispatchPad(PadButton::A);
        wait(100);
    }
    EXPECT_EQ(rowLetters(*q), (std::vector<std::string>{"c", "a", "t"}));
    EXPECT_FALSE(q->canPressButtons) << "solved";
    waitForPanel();

    // The hint menu from the top bar, and its third row.
    dispatchPad(PadButton::Up);
    padTo(*find("shopIcon"));
    dispatchPad(PadButton::A);
    wait(800);
    ASSERT_TRUE(focusedControl());
    const std::string first = focusedName();
    EXPECT_NE(first, "shopIcon") << "the menu took the focus";
    dispatchPad(PadButton::Down);
    dispatchPad(PadButton::Down);
    const std::string row = focusedName();
    // A row may open a link or a composer, so both are counted before the press and their sum must
    // grow.
    const size_t opened = trace().linesOfKind("openURL").size();
    const size_t composed = trace().linesOfKind("composer").size();
    dispatchPad(PadButton::A);
    wait(600);
    EXPECT_GT(trace().linesOfKind("openURL").size() + trace().linesOfKind("composer").size(),
              opened + composed)
        << row << " did nothing";
    dispatchPad(PadButton::B);
    wait(800);
    EXPECT_EQ(focusedName(), "shopIcon");
}

TEST_F(GameTest, PadStartPlaysAndBackOpensTheSettingsFromEveryScreen) {
    startGameAt(1);
    dispatchPad(PadButton::Back);
    wait(800);
    EXPECT_EQ(focusedName(), "soundSwitch") << "the settings menu is open";
    // The sound switch has the focus as the menu opens, so A acts on it without any move.
    dispatchPad(PadButton::A); // the sound goes off
    EXPECT_FALSE(soundOn(game().propertyBag));
    dispatchPad(PadButton::B);
    wait(800);
    EXPECT_FALSE(find("soundSwitch"));
    dispatchPad(PadButton::Start);
    wait(600);
    ASSERT_TRUE(question());
    dispatchPad(PadButton::Back);
    wait(800);
    EXPECT_TRUE(find("soundSwitch"));
    dispatchPad(PadButton::Start); // closes the menu first
    wait(800);
    EXPECT_FALSE(find("soundSwitch"));
    // With the menu gone, Start leaves the question for the main menu.
    dispatchPad(PadButton::Start);
    wait(600);
    EXPECT_EQ(currentSlideType(game().layers), SlideType::MainMenu);
}

TEST_F(GameTest, AnAlertHoldsTheFocusOnItsButtonsAndGivesItBack) {
    startGameAt(1);
    tapOn(*find("settings"));
    wait(800);
    dispatchKey("Tab");
    padTo(*find("restartButton"));
    dispatchKey("Return");
    wait(300);
    ASSERT_TRUE(alertOpen());
    // The controls beneath the alert must not be focusable while it is open.
    for (const auto& c : focusableControls())
        EXPECT_EQ(c->name, "alertButton");
    EXPECT_EQ(focusedName(), "alertButton");
    dispatchKey("Tab"); // to Cancel
    dispatchKey("Return");
    wait(300);
    EXPECT_FALSE(alertOpen());
    EXPECT_EQ(focusedName(), "restartButton");
    // Both buttons have the same name, so only the index in the trace tells which was pressed.
    EXPECT_EQ(trace().linesOfKind("alertClosed").back().value("index", 0), 2) << "Cancel";
}

} // namespace
} // namespace orv
