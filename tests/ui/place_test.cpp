// Placing pictures, texts, groups and controls in one statement: a placement
// sets what it names and leaves everything else as the object's maker set it.
#include "platform/stage/media.h"
#include "ui/place.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

// Pictures exist unless named "missing.png"; every character is 10 wide.
class Probe final : public MediaProbe {
public:
    // Apart from the missing one, every file is 2 by 2 pixels, so a width a test expects can only
    // come from the size it passed to placeImage.
    std::optional<PixelSize> imageSize(const std::string& file) override {
        if (file == "missing.png") return std::nullopt;
        return PixelSize{2, 2};
    }
    // The width counts bytes, not characters, so texts in these tests should stay ASCII. The font
    // name has no effect.
    TextSize measureText(const std::string& text, const std::string&, float size) override {
        return {10.0f * static_cast<float>(text.size()), size};
    }
};

// SetUp hands out the address of a member, so TearDown has to take it back before the fixture and
// its probe are destroyed.
class PlaceTest : public ::testing::Test {
protected:
    void SetUp() override { setMediaProbe(&probe); }
    void TearDown() override { setMediaProbe(nullptr); }
    Probe probe;
    std::shared_ptr<Group> parent = newGroup();
};

TEST_F(PlaceTest, PicturesAndTextsSitWhereTheirPlacementSays) {
    // The 40 by 20 size is halved by the scale, so the box is 20 wide, and the top left anchor
    // puts its corner exactly at (10, 30).
    auto img = placeImage(
        *parent, "plate.png", 40, 20,
        {.name = "plate", .x = 10, .y = 30, .anchor = kTopLeft, .scale = 0.5f, .alpha = 0.6f});
    ASSERT_TRUE(img);
    EXPECT_EQ(img->name, "plate");
    const Bounds box = img->contentBounds();
    EXPECT_FLOAT_EQ(box.xMin, 10);
    EXPECT_FLOAT_EQ(box.yMin, 30);
    EXPECT_FLOAT_EQ(box.width(), 20);
    EXPECT_FLOAT_EQ(img->alpha, 0.6f);

    // A text keeps the centre anchor of every text.
    auto txt = placeText(*parent, "abcd", "font", 12, {.name = "label", .x = 100, .y = 50});
    EXPECT_EQ(txt->name, "label");
    EXPECT_EQ(txt->text(), "abcd");
    // Four characters make 40 units; centred on x = 100, they start at 100 - 20 = 80.
    EXPECT_FLOAT_EQ(txt->contentBounds().xMin, 80);
    EXPECT_EQ(parent->numChildren(), 2u);
    EXPECT_EQ(parent->child(1), txt);
}

TEST_F(PlaceTest, AMissingPictureIsNullAndNothingIsPlaced) {
    EXPECT_FALSE(placeImage(*parent, "missing.png", 40, 20, {.name = "plate"}));
    EXPECT_EQ(parent->numChildren(), 0u);
}

TEST_F(PlaceTest, WhatThePlacementLeavesOutKeepsTheMakersValue) {
    // The rectangle starts without a parent, so the parent checked below can only have come from
    // place.
    auto plate = newRect(nullptr, 0, 0, 10, 10);
    plate->alpha = 0.25f;
    plate->xScale = 2;
    plate->anchorX = 0;
    bool touched = false;
    plate->setTouchListener([&](const TouchEvent&) { return touched = true; });
    place(*parent, plate, {.name = "blocker"});
    EXPECT_EQ(plate->parent(), parent.get());
    EXPECT_EQ(plate->name, "blocker");
    EXPECT_FLOAT_EQ(plate->alpha, 0.25f);
    EXPECT_FLOAT_EQ(plate->xScale, 2);
    EXPECT_FLOAT_EQ(plate->anchorX, 0);
    // An ASSERT, because the next line calls the listener and must not run without one.
    ASSERT_TRUE(plate->touchListener());
    plate->touchListener()({});
    EXPECT_TRUE(touched);
}

TEST_F(PlaceTest, AnAnchoredGroupIsPlacedByItsChildrensBox) {
    // The group is still empty here, so it is only named; the anchor follows once a child gives it
    // a box.
    auto g = placeGroup(*parent, {.name = "hl"});
    newRect(g.get(), 50, 50, 20, 10); // the box (40, 45)-(60, 55)
    EXPECT_FALSE(g->anchorChildren);
    // Naming an anchor is what switches anchorChildren on. The child's box is centred on (50, 50),
    // and that centre has to land on (160, 100).
    applyPlace(*g, {.x = 160, .y = 100, .anchor = kCentre});
    EXPECT_TRUE(g->anchorChildren);
    const Bounds box = g->contentBounds();
    EXPECT_FLOAT_EQ((box.xMin + box.xMax) / 2, 160);
    EXPECT_FLOAT_EQ((box.yMin + box.yMax) / 2, 100);
}

struct Counter : Group {
    int taps = 0;
};

TEST_F(PlaceTest, AControlsHandlerIsHandedTheControl) {
    // The handler takes the control as an argument instead of capturing it, so the listener need
    // not hold a pointer to its own owner. The result keeps the type Counter, which is why taps
    // can be read from it below.
    auto c = place(*parent, std::make_shared<Counter>(), {.name = "counter"},
                   [](Counter& self, const TouchEvent& e) {
                       if (e.phase == TouchPhase::Ended) ++self.taps;
                       return true;
                   });
    TouchEvent e;
    // Only the Ended phase counts as a tap, so the two calls below must give exactly 2.
    e.phase = TouchPhase::Ended;
    EXPECT_TRUE(c->touchListener()(e));
    EXPECT_TRUE(c->touchListener()(e));
    EXPECT_EQ(c->taps, 2);
}

} // namespace
} // namespace orv
