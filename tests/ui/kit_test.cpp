// The interface kit, on the core engine with a text probe of known widths.
#include "platform/audio/audio.h"
#include "platform/base/files.h"
#include "platform/base/utf8.h"
#include "platform/engine/engine.h"
#include "platform/stage/media.h"
#include "storage/options.h"
#include "ui/shaded_text.h"
#include "ui/text_layout.h"
#include "ui/widgets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace orv {
namespace {

// Every character is `charWidth` wide and the line `size` high.
class FixedProbe final : public MediaProbe {
public:
    float charWidth = 10;
    std::optional<PixelSize> imageSize(const std::string&) override { return PixelSize{2, 2}; }
    // Width counts characters, not bytes, and ignores the font: "éèç" takes six bytes but measures
    // 30 units at the default width.
    TextSize measureText(const std::string& text, const std::string&, float size) override {
        return {charWidth * static_cast<float>(utf8Length(text)), size};
    }
};

class KitTest : public ::testing::Test {
protected:
    void SetUp() override {
        setMediaProbe(&probe);
        rules.appFont = "Curse Casual JVE";
        // The process id keeps parallel test processes apart. Tests within one process reuse the
        // name, which works because TearDown removes the folder.
        dir = std::filesystem::temp_directory_path() / ("orv-kit-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "sound");
        for (const char* n : {"pop_effect", "win_screen"})
            std::ofstream(dir / "sound" / (std::string(n) + ".mp3")) << "x";
        setDirectories({dir, dir / "docs", dir / "tmp"});
    }
    void TearDown() override {
        // The probe is a member of the fixture and dies with it, so the global pointer must be
        // cleared before that.
        setMediaProbe(nullptr);
        resetAudio();
        std::filesystem::remove_all(dir);
    }
    // Advances the engine in whole frames of a sixtieth of a second, so the time passed can exceed
    // the request by up to about a frame: 320 ms takes 20 frames, or about 333 ms.
    void waitMs(double ms) {
        for (double t = 0; t < ms; t += 1000.0 / 60)
            advanceFrame(1000.0 / 60);
    }
    // The cast is unchecked, so this fits only groups whose children are all Text, as
    // autoWrappedText builds them, not the boxed lines of wrappedBoxedText.
    static std::vector<std::string> lineTexts(const Group& g) {
        std::vector<std::string> out;
        for (const auto& c : g.children())
            out.push_back(static_cast<const Text&>(*c).text());
        return out;
    }
    static void tap(float x, float y) {
        injectTouch(TouchPhase::Began, x, y);
        injectTouch(TouchPhase::Ended, x, y);
    }
    FixedProbe probe;
    Rules rules;
    std::filesystem::path dir;
};

TEST_F(KitTest, WrappedLinesFollowParagraphsAndOverlongWords) {
    struct Case {
        std::string text;
        float maxWidth;
        std::vector<std::string> lines;
    };
    // Expected lines carry two spaces of padding at each end, and a word followed by another keeps
    // its own space too, hence three after abcdefghij. An empty paragraph vanishes, while one
    // holding a single space stays as a blank line. At 10 units a character, well-known needs 100
    // of the 60 allowed, but well- needs only 50.
    const std::vector<Case> cases = {
        {"hello", 280, {"  hello  "}},
        {"a\n\nb", 280, {"  a  ", "  b  "}},
        {"a\n \nb", 280, {"  a  ", "    ", "  b  "}},
        // A first word wider than the line leaves an empty line before it.
        {"abcdefghij klm", 50, {"    ", "  abcdefghij   ", "  klm  "}},
        // Hyphens stay with the word before them and allow a break.
        {"well-known", 60, {"  well-  ", "  known  "}},
    };
    for (const auto& c : cases) {
        WrapStyle style;
        style.maxWidth = c.maxWidth;
        auto g = autoWrappedText(c.text, style);
        ASSERT_TRUE(g) << c.text;
        EXPECT_EQ(lineTexts(*g), c.lines) << c.text;
    }
    // Empty text gives a null pointer rather than an empty group, so callers have to check before
    // using the result.
    EXPECT_EQ(autoWrappedText("", {}), nullptr);
    EXPECT_EQ(wrappedBoxedText("", {}), nullptr);
}

TEST_F(KitTest, ALineMeasuredExactlyAtTheWidthIsKept) {
    // 28 characters: 280 units at 10 a character, 281 at a hair more.
    const std::string text = "xxxxxxxxxxxxxx yyyyyyyyyyyyy";
    WrapStyle style;
    style.maxWidth = 280;
    // The limit is inclusive, and the padding is not counted: with its four spaces the line would
    // measure 320 and break.
    EXPECT_EQ(autoWrappedText(text, style)->numChildren(), 1u);
    probe.charWidth = 281.0f / 28.0f;
    EXPECT_EQ(autoWrappedText(text, style)->numChildren(), 2u);
}

TEST_F(KitTest, LinesAreSpacedByThePitchAndCentred) {
    WrapStyle style;
    style.maxWidth = 60;
    style.pitch = 20;
    // Two words with their space measure 90 units against a limit of 60, so each word gets its own
    // line.
    auto g = autoWrappedText("aaaa bbbb cccc", style);
    ASSERT_EQ(g->numChildren(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const auto& line = *g->child(i);
        // The block is centred on the group's origin: three lines at pitch 20 sit at -20, 0 and
        // 20.
        EXPECT_FLOAT_EQ(line.y, 20.0f * (static_cast<float>(i) - 1)) << i;
        EXPECT_FLOAT_EQ(line.x, screenWidth / 2);
    }
}

TEST_F(KitTest, TheThresholdSparesMostMeasurements) {
    std::string paragraph;
    for (int i = 0; i < 80; ++i)
        paragraph += "word ";
    WrapStyle style;
    style.maxWidth = 280;
    // The counter runs on across calls, so only the difference belongs to this layout. By width
    // alone a line holds five words, 24 characters or 240 units, as a sixth makes 290; the
    // paragraph therefore wraps many times.
    const long before = layoutMeasureCount();
    auto g = autoWrappedText(paragraph, style);
    const long measured = layoutMeasureCount() - before;
    ASSERT_GT(g->numChildren(), 5u);
    // Without the threshold every one of the 80 words would be measured.
    EXPECT_LT(measured, 40);
}

TEST_F(KitTest, AccentedLettersCountAsOneCharacterEach) {
    EXPECT_EQ(makeUppercase("éèç"), "ÉÈÇ");
    EXPECT_EQ(utf8Length(makeUppercase("åæø")), 3u);
    auto b = boxedText("éèç");
    // Three characters of 10 units give 30; counting bytes would give 60.
    EXPECT_FLOAT_EQ(b->txt->width(), 30.0f);
}

TEST_F(KitTest, BoxedCaptionGeometry) {
    auto b = boxedText("word");
    EXPECT_EQ(b->txt->text(), "WORD");
    // The box is 10 larger than the caption in both directions: WORD is 40 wide, so its box is 50.
    EXPECT_FLOAT_EQ(b->box->width(), b->txt->width() + 10);
    EXPECT_FLOAT_EQ(b->box->height(), b->txt->height() + 10);
    EXPECT_FLOAT_EQ(b->shadow->x - b->box->x, 2);
    EXPECT_FLOAT_EQ(b->shadow->y - b->box->y, 2);
    ASSERT_EQ(b->numChildren(), 3u);
    // Children are drawn in order, so the shadow must come first and the caption last, or the box
    // would cover the text.
    EXPECT_EQ(b->child(0), b->shadow);
    EXPECT_EQ(b->child(2), b->txt);
}

TEST_F(KitTest, WrappedBoxesHideTheEmptyBreakLine) {
    WrapStyle style;
    style.maxWidth = 50;
    auto g = wrappedBoxedText("abcdefghij klm", style);
    ASSERT_EQ(g->lines.size(), 3u);
    // The long word is 100 units wide against 50, which puts an empty line first. Its box would
    // show as a bare plate, so it is made transparent but stays in lines, and indexes still count
    // it.
    EXPECT_EQ(g->lines[0]->alpha, 0);
    EXPECT_EQ(g->lines[1]->y, g->lines[0]->y); // took no room
    // Each line is drawn over the one after it.
    EXPECT_EQ(g->child(g->numChildren() - 1), g->lines[0]);
}

TEST_F(KitTest, ScaleToBoxSqueezesOneAxisOnly) {
    auto r = newRect(nullptr, 0, 0, 300, 50);
    // Only the side that is too large shrinks: 300 is squeezed to 260, while the height of 50
    // already fits into 72. The smaller rectangle below shows that nothing is ever enlarged to
    // fill the box.
    scaleToBox(r.get(), 260, 72);
    EXPECT_FLOAT_EQ(r->xScale, 260.0f / 300.0f);
    EXPECT_FLOAT_EQ(r->yScale, 1);
    auto small = newRect(nullptr, 0, 0, 100, 50);
    scaleToBox(small.get(), 260, 72);
    EXPECT_FLOAT_EQ(small->xScale, 1);
    EXPECT_FALSE(scaleToBox(nullptr, 1, 1));
}

TEST_F(KitTest, CaptionButtonFiresOnceAndOnlyOnEnded) {
    int fired = 0;
    ButtonSettings s;
    s.txt = "go";
    s.font = rules.appFont;
    s.func = [&] { ++fired; };
    auto button = createButton(s);
    stage().insert(button);
    button->x = 160;
    button->y = 300;
    const float restY = button->y;
    injectTouch(TouchPhase::Began, 160, 300);
    EXPECT_FLOAT_EQ(button->y, restY + 2);
    // A cancelled press lifts the button again without using up its one firing, so the first tap
    // below still counts and the second does nothing.
    injectTouch(TouchPhase::Cancelled, 160, 300);
    EXPECT_FLOAT_EQ(button->y, restY);
    EXPECT_EQ(fired, 0);
    tap(160, 300);
    tap(160, 300);
    EXPECT_EQ(fired, 1);

    // With default settings no touch listener is attached, so the button takes no touches itself.
    auto mute = createButton({});
    EXPECT_FALSE(mute->touchListener());
}

TEST_F(KitTest, PressSinksOnBeganAndActsOnlyOnEnded) {
    struct Case {
        TouchPhase phase;
        float y;
        bool acts;
    };
    // With a rest height of 100 and a depth of 4, Began puts the object at 104 and the other
    // phases put it back at 100. Only Ended reports that the action should run.
    const Case cases[] = {{TouchPhase::Began, 104, false},
                          {TouchPhase::Moved, 100, false},
                          {TouchPhase::Cancelled, 100, false},
                          {TouchPhase::Ended, 100, true}};
    for (const auto& c : cases) {
        // Starting at 104 shows that the height is set from the rest position and not added to: a
        // second Began leaves 104, not 108.
        auto r = newRect(nullptr, 0, 104, 10, 10); // left sunk by an earlier touch
        TouchEvent e;
        e.phase = c.phase;
        EXPECT_EQ(pressPhase(e, *r, 100, 4), c.acts);
        EXPECT_FLOAT_EQ(r->y, c.y);
        // The growing press keeps the same phases, in size instead of height.
        auto icon = newRect(nullptr, 0, 0, 10, 10);
        icon->xScale = icon->yScale = 1.1f; // left grown by an earlier touch
        EXPECT_EQ(pressGrowPhase(e, *icon, 1.1f), c.acts);
        // The y column doubles as a flag here: above 100 means Began, the one phase that leaves
        // the icon grown.
        EXPECT_FLOAT_EQ(icon->xScale, c.y > 100 ? 1.1f : 1.0f);
        EXPECT_FLOAT_EQ(icon->yScale, icon->xScale);
    }
}

TEST_F(KitTest, ShadedCaptionsLieOverTheirCopy) {
    auto g = newGroup(nullptr);
    // The copy lies at the caption's place plus the offset, 10 + 2 and 20 + 3, and fill becomes
    // the opacity of its black.
    const auto line =
        shadedText(g.get(), "Hi", 10, 20, "Bebas", 24, {.dx = 2, .dy = 3, .fill = 0.5f});
    ASSERT_EQ(g->numChildren(), 2u);
    EXPECT_EQ(g->child(0), line.shade); // drawn first, so behind
    EXPECT_FLOAT_EQ(line.shade->x, 12);
    EXPECT_FLOAT_EQ(line.shade->y, 23);
    EXPECT_FLOAT_EQ(line.shade->fillColor().a, 0.5f);
    EXPECT_FLOAT_EQ(line.shade->fillColor().r, 0);
    EXPECT_FLOAT_EQ(line.txt->x, 10);
    EXPECT_FLOAT_EQ(line.txt->y, 20);

    auto wrapped = newGroup(nullptr);
    WrapStyle style;
    // For wrapped text the shade is a whole group of lines, so alpha applies to the group while
    // each line in it is coloured black.
    const auto lines = shadedWrappedText(*wrapped, "two words", style, {.dy = 4, .alpha = 0.4f});
    ASSERT_EQ(wrapped->numChildren(), 2u);
    EXPECT_EQ(wrapped->child(1), lines.txt);
    EXPECT_FLOAT_EQ(lines.shade->y - lines.txt->y, 4);
    EXPECT_FLOAT_EQ(lines.shade->alpha, 0.4f);
    EXPECT_FLOAT_EQ(static_cast<const Text&>(*lines.shade->child(0)).fillColor().g, 0);
    EXPECT_FLOAT_EQ(static_cast<const Text&>(*lines.txt->child(0)).fillColor().g, 1);

    auto empty = newGroup(nullptr);
    // With no text there is nothing to shade: the result holds null and the parent group stays
    // empty.
    EXPECT_FALSE(shadedWrappedText(*empty, "", style, {}).shade);
    EXPECT_EQ(empty->numChildren(), 0u);
}

TEST_F(KitTest, StatusMessageTimingAndReplacement) {
    StatusMessage message(rules);
    auto first = message.show(std::string("first"));
    // Showing a new message removes the previous one at once, without waiting for its fade, so
    // only one is on screen.
    auto second = message.show(std::string("second"));
    EXPECT_TRUE(first->isRemoved());
    // Counted from the second show, the message is opaque by 500 ms, still opaque at 2950, still
    // present at 3450 and gone by 3550. The checks leave room for frame rounding.
    waitMs(500);
    EXPECT_FLOAT_EQ(second->alpha, 1);
    waitMs(2450);
    EXPECT_FLOAT_EQ(second->alpha, 1);
    waitMs(500);
    EXPECT_FALSE(second->isRemoved());
    waitMs(100);
    EXPECT_TRUE(second->isRemoved());
    EXPECT_EQ(message.show(std::nullopt), nullptr);
}

TEST_F(KitTest, StatusMessageTouchRemovesItAndPassesThrough) {
    bool below = false;
    auto plate = newRect(nullptr, 160, 284, 320, 568);
    plate->setTouchListener([&](const TouchEvent&) { return below = true; });
    // The StatusMessage itself is a temporary and ends with this statement; the message it put on
    // the stage must go on fading and answering touches without it.
    auto status = StatusMessage(rules).show(std::string("hello"));
    waitMs(600); // faded in: a fully transparent message catches nothing
    injectTouch(TouchPhase::Began, 160, 284);
    EXPECT_TRUE(status->isRemoved());
    EXPECT_TRUE(below);
}

TEST_F(KitTest, DelayedPopOnARemovedObjectDoesNothing) {
    auto r = newRect(nullptr, 10, 10, 20, 20);
    popEffect(r, 300);
    // The object goes while the pop is still waiting out its 300 ms. Its scale must stay at 1
    // afterwards, so the late start has to notice the removal.
    r->removeSelf();
    waitMs(400);
    EXPECT_FLOAT_EQ(r->xScale, 1);
    auto live = newRect(nullptr, 10, 10, 20, 20);
    popEffect(live, 300);
    waitMs(320);
    // The counterpart that shows the pop does run: just after the delay the live object is below
    // full size, and 900 ms later it is back at 1.
    EXPECT_LT(live->xScale, 1);
    waitMs(900);
    EXPECT_FLOAT_EQ(live->xScale, 1);
}

TEST_F(KitTest, TouchCancelPlateSwallowsTouches) {
    bool below = false;
    auto under = newRect(nullptr, 160, 284, 320, 568);
    under->setTouchListener([&](const TouchEvent&) { return below = true; });
    // Created after the rectangle, the plate lies above it and takes both the Began and the Ended
    // of the tap.
    auto plate = createTouchCancelPlate();
    tap(100, 100);
    EXPECT_FALSE(below);
}

TEST_F(KitTest, AlignObjCentresTheChosenAxes) {
    auto r = newRect(nullptr, 5, 5, 10, 10);
    // The first flag stands for the horizontal axis: false leaves x at 5, while y, left to its
    // default, moves to the middle of the screen.
    alignObj(*r, false);
    EXPECT_FLOAT_EQ(r->x, 5);
    EXPECT_FLOAT_EQ(r->y, screenHeight / 2);
}

} // namespace
} // namespace orv
