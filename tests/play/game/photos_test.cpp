/*
 * Checks the four photos of a question: their files, places, tilts and credit captions, and what
 * happens when one is enlarged. Most checks read the question group reached from the running game,
 * but the fallback test builds its own from hand-made options and the language test calls the
 * caption function directly. An enlarged photo changes what the rest of the screen accepts, so
 * that test follows one photo out and home again and tries the other controls on the way.
 */
#include "tests/play/game_fixture.h"

#include "content/content.h"
#include "storage/options.h"

namespace orv {
namespace {

using testing::GameTest;

std::string captionOf(const Photo& p) {
    return p.info->txt->text();
}

TEST_F(GameTest, PhotosFillTheGridEachWithItsOwnCreditAndATiltOfAtMostFour) {
    startAndPlay();
    auto q = question();
    const auto& credits = game().content.credits[q->wordKey];
    ASSERT_EQ(credits.size(), 4u);
    // The photos may land in any order, so their cells are collected here and sorted at the end: 1
    // to 4 without a gap proves that no two share a cell.
    std::vector<int> cells;
    for (int i = 1; i <= 4; ++i) {
        const Photo& p = *q->imgG->imgs[static_cast<size_t>(i - 1)];
        EXPECT_EQ(p.img->file(), "content/arcade/" + q->wordKey + "/" + std::to_string(i) + ".jpg");
        const Credit& credit = credits[static_cast<size_t>(i - 1)];
        EXPECT_TRUE(credit.adapted);
        EXPECT_EQ(captionOf(p), "\xC2\xA9 " + credit.name + " - adapted from " + credit.site);
        EXPECT_LE(std::abs(p.rrot), 4);
        EXPECT_EQ(p.rotation, static_cast<float>(p.rrot));
        const Point c = centreOf(*p.plate);
        // Cells are numbered row by row from 1. Cell 3 is odd, so its x is 85, and above 2, so its
        // y is 290; cell 2 lies at 235, 140.
        EXPECT_NEAR(c.x, (p.cell % 2 == 1) ? 85 : 235, 0.01);
        EXPECT_NEAR(c.y, p.cell <= 2 ? 140 : 290, 0.01);
        EXPECT_EQ(p.info->alpha, 0.0f);
        cells.push_back(p.cell);
    }
    std::sort(cells.begin(), cells.end());
    EXPECT_EQ(cells, (std::vector<int>{1, 2, 3, 4}));

    // The badge pops in where the photos meet.
    const Point badge = centreOf(*q->imgG->lvl->star);
    EXPECT_NEAR(badge.x, 160, 0.5);
    EXPECT_NEAR(badge.y, 210, 0.5);
    EXPECT_TRUE(q->imgG->lvl->isVisible);
}

TEST_F(GameTest, CreditFallbacksAndPhotoFallback) {
    startAndPlay();
    auto cat = currentCategoryScreen(game().layers);
    QuestionOptions o;
    o.word = "cat";
    o.letters = "xyzqwvbnmklopsdfghju";
    o.wordKey = "no-such-word";
    o.category = "arcade";
    o.categoryLength = 364;
    o.number = o.level = 1;
    o.creditName = o.creditSite = {{"Ann", ""}, {"", "site.example"}};
    o.features = cat->opt.features;
    auto q = newQuestionGroup(o);
    cat->insert(q);
    EXPECT_EQ(captionOf(*q->imgG->imgs[0]), "\xC2\xA9 Ann - Photosite");
    EXPECT_EQ(captionOf(*q->imgG->imgs[1]), "\xC2\xA9 Photoname - site.example");
    // The fourth photo lies past the end of the two credit entries, so both halves of its caption
    // are the fallback words.
    EXPECT_EQ(captionOf(*q->imgG->imgs[3]), "\xC2\xA9 Photoname - Photosite");
    for (int i = 1; i <= 4; ++i) {
        const auto& img = q->imgG->imgs[static_cast<size_t>(i - 1)]->img;
        // A photo without an image is accepted here; when there is one, it must come from the
        // fallback folder and keep its own number.
        if (img) {
            EXPECT_EQ(img->file(), "content/medium/horsemedium/" + std::to_string(i) + ".jpg");
        }
    }
}

// The pictures are the emoji set's work changed: every language says so.
TEST_F(GameTest, AnAdaptedPictureSaysSoInEveryLanguage) {
    startAndPlay();
    const std::map<std::string, std::string> expected = {
        {"en", "adapted from"},   {"de", "bearbeitet nach"},  {"fr", "adaptation de"},
        {"nl", "bewerkt naar"},   {"no", "bearbeidet etter"}, {"da", "bearbejdet efter"},
        {"sv", "bearbetad efter"}};
    // With equal sizes, a language added to the list stops the test here, before the lookup by
    // code could throw.
    ASSERT_EQ(expected.size(), languageList.size());
    // A copy, so that switching its language leaves the running game's own setting alone.
    Lang texts = game().lang;
    for (const auto& code : languageList) {
        texts.language = code;
        EXPECT_EQ(creditCaption("Google Inc.", "Noto Emoji", true, texts),
                  "\xC2\xA9 Google Inc. - " + expected.at(code) + " Noto Emoji")
            << code;
        // A picture used as it is keeps the plain credit.
        EXPECT_EQ(creditCaption("Ann", "site.example", false, texts),
                  "\xC2\xA9 Ann - site.example");
    }
}

TEST_F(GameTest, AnEnlargedPhotoBlocksTheScreenUntilTappedAgain) {
    startAndPlay();
    auto q = question();
    const auto photo = q->imgG->imgs[2];
    tapOn(*photo->plate);
    wait(450);
    EXPECT_TRUE(photo->isShown);
    EXPECT_EQ(photo->xScale, 2.0f);
    EXPECT_EQ(photo->rotation, 0.0f);
    EXPECT_EQ(photo->info->alpha, 1.0f);
    EXPECT_EQ(q->imgG->imgFade->alpha, 1.0f);
    const Point c = centreOf(*photo->plate);
    EXPECT_NEAR(c.x, 160, 0.01);
    EXPECT_NEAR(c.y, 284 - 4 * 0, 0.01);
    // The caption is still this photo's own.
    EXPECT_EQ(
        photo->info->txt->text().rfind("\xC2\xA9 " + game().content.credits[q->wordKey][2].name, 0),
        0u);

    // Keyboard, hint row and the other photos are out of reach.
    auto tile = q->kb->tiles[0];
    // A letter tile that is taken turns transparent, as the last check of this test shows, so an
    // alpha of 1 means the tap never reached the keyboard.
    tapOn(*tile);
    EXPECT_EQ(tile->alpha, 1.0f);
    // The count is read before the tap on the hint row, because a reveal that got through would
    // lower it.
    const int reveals = game().db.getReveals();
    tap(160, 440);
    EXPECT_EQ(game().db.getReveals(), reveals);
    tap(20, 80); // a corner of another photo, outside the enlarged one
    for (const auto& p : q->imgG->imgs)
        if (p != photo) {
            EXPECT_FALSE(p->isShown);
        }

    // A second tap on it brings it home and the caption back to transparent.
    tapOn(*photo->plate);
    wait(450);
    EXPECT_FALSE(photo->isShown);
    EXPECT_EQ(photo->info->alpha, 0.0f);
    EXPECT_EQ(photo->xScale, 1.0f);
    // The resting place and tilt are kept in fields of their own, so the photo must return to
    // exactly these values and not merely near them.
    EXPECT_EQ(photo->x, photo->xx);
    EXPECT_EQ(photo->y, photo->yy);
    EXPECT_EQ(photo->rotation, static_cast<float>(photo->rrot));
    EXPECT_EQ(q->imgG->imgFade->alpha, 0.0f);
    tapOn(*tile);
    EXPECT_EQ(tile->alpha, 0.0f); // the keyboard works again
}

} // namespace
} // namespace orv
