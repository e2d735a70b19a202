// What the question screen lays over itself stays where it belongs on every
// device: the tutorial's arrows reach what they point at, its texts lie on
// their plates, and the hint buttons' labels keep clear of their icons.
#include "tests/play/game_fixture.h"

#include "content/lang.h"
#include "game/hints.h"
#include "game/tutorial.h"

#include <cmath>

namespace orv::testing {
namespace {

struct DeviceCase {
    const char* device;
    bool android;
};
const DeviceCase kDevices[] = {{"iphone5", false},
                               {"iphone4", false},
                               {"ipad", false},
                               {"android-phone", true},
                               {"android-tablet", true}};

// An arrow as drawn: where its tip is on the stage and where it points.
struct ArrowOnStage {
    Point tip, direction;
};
ArrowOnStage onStage(const DisplayObject& arrow) {
    // The picture points right: its tip lies on its middle line near the right edge.
    const float w = arrow.width(), h = arrow.height();
    const Point mid = arrow.localToContent(w / 2, h / 2);
    const Point tip = arrow.localToContent(w / 2 + 13.4f * w / 32, h / 2);
    const float len = std::hypot(tip.x - mid.x, tip.y - mid.y);
    return {tip, {(tip.x - mid.x) / len, (tip.y - mid.y) / len}};
}

bool inside(const Bounds& b, Point p) {
    return b.contains(p.x, p.y);
}

// How far along its direction the arrow's line first enters `b`; nullopt
// when it misses it (looked at over 200 units).
std::optional<float> reach(const ArrowOnStage& a, const Bounds& b) {
    for (float t = 0; t <= 200; t += 0.5f)
        if (inside(b, {a.tip.x + a.direction.x * t, a.tip.y + a.direction.y * t})) return t;
    return std::nullopt;
}

std::vector<std::shared_ptr<DisplayObject>> arrowsOf(Tutorial& tut) {
    return GameTest::findAll("arrow", *tut.slide);
}

class LayoutTest : public GameTest {
protected:
    void startOn(const DeviceCase& d, bool withTutorial) {
        useDevice(d.device);
        LaunchOptions launch;
        if (d.android) launch.platform = "android";
        startGameAt(1, withTutorial, launch);
        pressPlay();
    }
    static Bounds pictureOf(const QuestionGroup& q, HintKind kind) {
        return q.hg->hintButtons.at(kind)->img->contentBounds();
    }
};

TEST_F(LayoutTest, TheTutorialPointsAtWhatTheScreenHasAndItsTextsLieOnTheirPlates) {
    for (const DeviceCase& d : kDevices) {
        SCOPED_TRACE(d.device);
        startOn(d, true);
        auto q = question();
        auto tut = findAs<Tutorial>("tut");
        ASSERT_TRUE(q && tut);
        auto bar = topBar(game().layers);
        ASSERT_TRUE(bar && bar->shopIcon && bar->barImg);

        // Android has no ask-friends buttons, and no slide about them.
        const std::vector<int> expected =
            d.android ? std::vector<int>{1, 2, 3, 5} : std::vector<int>{1, 2, 3, 4, 5};
        std::vector<int> shown;
        while (!tut->closing && shown.size() < 6) {
            wait(850); // the slide's pop is over
            shown.push_back(tut->current);
            SCOPED_TRACE(tut->current);

            std::shared_ptr<DisplayObject> text, plate;
            for (const auto& c : tut->slide->children()) {
                if (c->name == "text") text = c;
                if (c->name == "textPlate") plate = c;
            }
            ASSERT_TRUE(text && plate);
            const Bounds t = text->contentBounds(), p = plate->contentBounds();
            EXPECT_TRUE(p.xMin <= t.xMin && p.yMin <= t.yMin && p.xMax >= t.xMax &&
                        p.yMax >= t.yMax);
            EXPECT_GT(plate->effectiveAlpha(), 0.5f);

            const auto arrows = arrowsOf(*tut);
            if (tut->current == 3) {
                // Each tip on its hint button's face.
                ASSERT_EQ(arrows.size(), 2u);
                EXPECT_TRUE(inside(pictureOf(*q, HintKind::Reveal), onStage(*arrows[0]).tip));
                EXPECT_TRUE(inside(pictureOf(*q, HintKind::Bomb), onStage(*arrows[1]).tip));
            }
            if (tut->current == 4) {
                // The arrows beside the ask-friends buttons point at them.
                ASSERT_EQ(arrows.size(), 2u);
                const auto toEmail = reach(onStage(*arrows[0]), q->hg->emailBtn->contentBounds());
                const auto toFb = reach(onStage(*arrows[1]), q->hg->fbBtn->contentBounds());
                ASSERT_TRUE(toEmail && toFb);
                EXPECT_LE(*toEmail, 8);
                EXPECT_LE(*toFb, 8);
            }
            if (tut->current == 5) {
                // The bar lies over the tutorial: the tip stops just below it,
                // aimed at the hints icon.
                ASSERT_EQ(arrows.size(), 1u);
                const ArrowOnStage a = onStage(*arrows[0]);
                EXPECT_GT(a.tip.y, bar->barImg->contentBounds().yMax);
                const auto toIcon = reach(a, bar->shopIcon->contentBounds());
                ASSERT_TRUE(toIcon);
                EXPECT_LE(*toIcon, 40);
            }
            tap(160, 300);
        }
        wait(450);
        EXPECT_EQ(shown, expected);
        EXPECT_TRUE(tut->isRemoved());
        stop();
        std::filesystem::remove_all(root / "docs");
        std::filesystem::create_directories(root / "docs");
        useRecordingServices();
    }
}

TEST_F(LayoutTest, AHintButtonsLabelKeepsClearOfItsIconInEveryLanguage) {
    startOn(kDevices[0], false);
    game().db.changeReveals(-game().db.getReveals(), true);
    game().db.changeBombs(-game().db.getBombs(), true);
    auto q = question();
    ASSERT_TRUE(q && q->hg);
    for (const auto& code : languageList) {
        SCOPED_TRACE(code);
        game().lang.set(code, game().propertyBag);
        for (const auto& [kind, button] : q->hg->hintButtons) {
            button->updateValue();
            ASSERT_TRUE(button->txtG);
            const Bounds picture = button->img->contentBounds();
            const Bounds label = button->txtG->contentBounds();
            EXPECT_GE(label.xMin, picture.xMin + kHintIconRight) << hintName(kind);
            EXPECT_LE(label.xMax, picture.xMax - 10 + 0.5f) << hintName(kind);
        }
    }
}

} // namespace
} // namespace orv::testing
