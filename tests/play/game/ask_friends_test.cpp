// Asking friends for help: the help picture composed on the screen at the
// moment of the capture and undone at once, and its sending by mail or, after
// a one-time explanation, to Facebook.
#include "tests/play/game_fixture.h"

#include "platform/services/recording.h"
#include "platform/stage/alert.h"
#include "platform/stage/capture.h"

#include <fstream>

namespace orv::testing {
namespace {

// Position, turn, scale and opacity of every object of a subtree, in order.
struct Pose {
    std::string name;
    float x, y, rotation, xScale, yScale, alpha;
    bool visible;
    // The floats are compared exactly, so even a small drift in a position or an opacity counts as
    // a difference.
    bool operator==(const Pose&) const = default;
};
// Parents come before their children, and children in their group's order. An object added,
// removed or moved to another place among its siblings therefore changes the list too.
void collectPoses(const DisplayObject& o, std::vector<Pose>& out) {
    out.push_back({o.name, o.x, o.y, o.rotation, o.xScale, o.yScale, o.alpha, o.isVisible});
    if (auto* g = dynamic_cast<const Group*>(&o))
        for (const auto& c : g->children())
            collectPoses(*c, out);
}

// The fixture is itself the screen capturer, so a press on a share button calls back into
// saveCapture while the help picture is still composed. The tests then read what was noted in
// `captured`.
class AskFriendsTest : public GameTest, ScreenCapturer {
protected:
    void TearDown() override {
        // The capturer is a plain pointer to this fixture and must be cleared before the fixture
        // is destroyed.
        setScreenCapturer(nullptr);
        GameTest::TearDown();
    }
    // What the screen showed when it was captured.
    struct Captured {
        int count = 0;
        std::filesystem::path file;
        std::vector<std::string> overlayTexts;
        std::string logo;
        // The opacities start at -1, which a capture replaces, so an expected 0 cannot be met by a
        // capture that did not happen.
        float barAlpha = -1, rowAlpha = -1, keyboardAlpha = -1, badgeAlpha = -1;
        float answerY = 0, photosY = 0;
        std::vector<float> rotations, captionAlphas;
    };
    // Captures write a small file and note what the screen held.
    void recordCaptures() { setScreenCapturer(this); }
    // Everything is read here and now, because the screen is put back as soon as the capture
    // returns. A question must be showing, since its parts are read without a check.
    bool saveCapture(const std::filesystem::path& file, int) override {
        auto q = question();
        Captured c;
        // The record is built afresh for each capture; the count alone is carried over.
        c.count = captured.count + 1;
        c.file = file;
        // Without the overlay the texts and the logo stay empty, which the test of the picture
        // then reports.
        if (auto overlay = findAs<Group>("helpPicture")) {
            c.overlayTexts = texts(*overlay);
            if (auto logo = findAs<Image>("logo", *overlay)) c.logo = logo->file();
        }
        c.barAlpha = topBar(game().layers)->alpha;
        c.rowAlpha = q->hg->alpha;
        c.keyboardAlpha = q->kb->alpha;
        c.badgeAlpha = q->imgG->lvl->alpha;
        c.answerY = q->wc->y;
        c.photosY = q->imgG->y;
        for (const auto& p : q->imgG->imgs) {
            c.rotations.push_back(p->rotation);
            c.captionAlphas.push_back(p->info->alpha);
        }
        captured = c;
        // Some bytes are written so that a file exists at the path the sharing code goes on to
        // use.
        std::ofstream(file) << "jpeg";
        return true;
    }
    std::shared_ptr<QuestionGroup> play() {
        startAndPlay();
        recordCaptures();
        wait(1000); // the badge has popped in
        return question();
    }
    // A missing button fails here before it is dereferenced. ASSERT_TRUE needs a function
    // returning void, and it leaves this helper, not the test that called it.
    static void press(const std::shared_ptr<ShareButton>& b) {
        ASSERT_TRUE(b);
        tapOn(*b);
    }
    Captured captured;
};

TEST_F(AskFriendsTest, TheHelpPictureShowsThePuzzleWithItsCreditsTheQuestionAndTheLink) {
    auto q = play();
    ASSERT_TRUE(q);
    // One letter is placed first, so the picture is taken of a puzzle already in use.
    spell(*q, {q->wordArray[0]});
    press(q->hg->emailBtn);

    EXPECT_EQ(captured.count, 1);
    EXPECT_EQ(captured.file, pathFor("OrvindaHelp.jpg", Dir::Temporary));
    EXPECT_EQ(captured.logo, "images/bar_logo_en.png");
    // The texts are joined, so a phrase can be looked for without knowing which text object holds
    // it.
    std::string overlay;
    for (const auto& t : captured.overlayTexts)
        overlay += t;
    EXPECT_NE(overlay.find("Help me!"), std::string::npos) << overlay;
    EXPECT_NE(overlay.find("orvinda.example"), std::string::npos) << overlay; // the link, filled in
    EXPECT_EQ(overlay.find("XGENERALLINKX"), std::string::npos) << overlay;
    EXPECT_EQ(overlay.find("http://"), std::string::npos) << overlay;
    // The bar, the hint row, the keyboard and the badge are made transparent for the picture; the
    // answer and the photos are moved and stay.
    EXPECT_EQ(captured.barAlpha, 0);
    EXPECT_EQ(captured.rowAlpha, 0);
    EXPECT_EQ(captured.keyboardAlpha, 0);
    EXPECT_EQ(captured.badgeAlpha, 0);
    EXPECT_EQ(captured.answerY, 444);
    EXPECT_EQ(captured.photosY, 6);
    // All four photos stand straight and all four captions are fully shown during the capture.
    EXPECT_EQ(captured.rotations, std::vector<float>(4, 0));
    EXPECT_EQ(captured.captionAlphas, std::vector<float>(4, 1));
    EXPECT_FALSE(find("helpPicture")); // gone before the next frame
}

TEST_F(AskFriendsTest, AfterSharingTheScreenIsExactlyAsBefore) {
    startAndPlay();
    recordCaptures();
    auto q = openWord("triangle", "bcdfhkmpqvwxyz");
    ASSERT_TRUE(q);
    wait(1000);
    // A used keyboard tile, a hidden bomb button (no surplus tiles left) and
    // tilted photos.
    spell(*q, {"t", "r"});
    tapOn(*q->hg->hintButtons.at(HintKind::Bomb));
    tapOn(*q->hg->hintButtons.at(HintKind::Bomb));
    ASSERT_EQ(q->hg->hintButtons.at(HintKind::Bomb)->alpha, 0);
    // The animations must have run out before the poses are noted, or the later comparison would
    // see their progress as a change.
    wait(1000);
    std::vector<Pose> before, barBefore;
    collectPoses(*q, before);
    // The top bar is not part of the question's subtree, so it is noted separately.
    collectPoses(*topBar(game().layers), barBefore);

    for (const auto& button : {q->hg->emailBtn, q->hg->fbBtn}) {
        press(button);
        // The Facebook button opens its explanation here because this player has not confirmed it
        // yet; the mail button opens none.
        if (alertOpen()) cancelOpenAlert();
        std::vector<Pose> after, barAfter;
        collectPoses(*q, after);
        collectPoses(*topBar(game().layers), barAfter);
        EXPECT_EQ(after, before);
        EXPECT_EQ(barAfter, barBefore);
    }
    // Two captures although the Facebook explanation was cancelled: the picture is taken at the
    // press, before the player answers.
    EXPECT_EQ(captured.count, 2);
    EXPECT_FALSE(find("helpPicture"));
}

TEST_F(AskFriendsTest, FacebookIsExplainedUntilThePlayerConfirmsOnceThenPostsAtOnce) {
    auto q = play();
    ASSERT_TRUE(q);
    auto& fb = *recorders().facebook;
    const auto alerts = [] { return trace().linesOfKind("alert").size(); };

    press(q->hg->fbBtn);
    ASSERT_TRUE(alertOpen());
    const auto shown = trace().linesOfKind("alert").back();
    EXPECT_EQ(shown.value("title", ""), game().lang.get("fbhint_headline"));
    EXPECT_EQ(shown.value("message", ""), game().lang.get("fbhint_text"));
    EXPECT_EQ(shown["buttons"], (std::vector<std::string>{game().lang.get("fbhint_cancel"),
                                                          game().lang.get("fbhint_ok")}));
    // Alert buttons are counted from 1 in the order listed above, so 1 is the cancel text and 2
    // the OK text.
    ASSERT_TRUE(pressAlertButton(1)); // cancel: nothing posted, asked again next time
    wait(200);
    EXPECT_TRUE(fb.logins.empty());
    // Cancelling must leave the flag unset, as the flag is what silences the explanation later.
    EXPECT_FALSE(game().db.isUnlocked("facebookhintbuttonpressed"));

    press(q->hg->fbBtn);
    ASSERT_TRUE(alertOpen());
    ASSERT_TRUE(pressAlertButton(2));
    wait(200);
    EXPECT_TRUE(game().db.isUnlocked("facebookhintbuttonpressed"));
    ASSERT_EQ(fb.requests.size(), 1u);
    EXPECT_EQ(fb.requests[0].path, "me/photos");
    EXPECT_EQ(fb.requests[0].picture, pathFor("OrvindaHelp.jpg", Dir::Temporary));
    const std::string message = fb.requests[0].params["message"];
    // Searching backwards from position 0 can match at the very start alone, so this checks that
    // the message begins with the question.
    EXPECT_EQ(message.rfind(game().lang.get("screenshot_whatword") + " ", 0), 0u) << message;
    EXPECT_EQ(message.find("XGENERALLINKX"), std::string::npos) << message;

    // Confirmed for good: later presses post at once, also after a restart.
    press(q->hg->fbBtn);
    wait(200);
    EXPECT_FALSE(alertOpen());
    EXPECT_EQ(fb.requests.size(), 2u);
    restart();
    recordCaptures();
    wait(700);
    // Alerts are counted after the restart, so one shown during the start is not blamed on the
    // button.
    const auto before = alerts();
    pressPlay();
    press(question()->hg->fbBtn);
    wait(200);
    EXPECT_EQ(alerts(), before);
    EXPECT_EQ(fb.requests.size(), 3u);
    // The presses were cancelled, confirmed, repeated and repeated after the restart: four
    // captures for three posts.
    EXPECT_EQ(captured.count, 4); // every press captures anew
}

TEST_F(AskFriendsTest, TheMailCarriesThePictureTheQuestionAndTheLinksWithoutAnyQuestion) {
    auto q = play();
    ASSERT_TRUE(q);
    press(q->hg->emailBtn);
    EXPECT_FALSE(alertOpen());
    const auto& mails = recorders().composers->mails;
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0].attachment, pathFor("OrvindaHelp.jpg", Dir::Temporary));
    EXPECT_TRUE(mails[0].isBodyHtml);
    // The placeholder must be gone and the game's title must be there; either check alone would
    // pass a subject that lost its title or kept both.
    EXPECT_EQ(mails[0].subject.find("XTITLEX"), std::string::npos) << mails[0].subject;
    EXPECT_NE(mails[0].subject.find(game().lang.get("title")), std::string::npos)
        << mails[0].subject;
    EXPECT_EQ(mails[0].body.rfind(game().lang.get("screenshot_whatword") + " ", 0), 0u)
        << mails[0].body;
    EXPECT_NE(mails[0].body.find("<a href="), std::string::npos) << mails[0].body;
}

TEST_F(AskFriendsTest, AndroidHasNoAskFriendsButtons) {
    useDevice("android-phone");
    // The launch options carry the platform; the device chosen above sets the screen it runs on.
    LaunchOptions android;
    android.platform = "android";
    startGameAt(1, false, android);
    pressPlay();
    auto q = question();
    ASSERT_TRUE(q);
    EXPECT_FALSE(q->hg->fbBtn);
    EXPECT_FALSE(q->hg->emailBtn);
    // Looked up by name as well, in case a button were on the stage without the hint row holding
    // it.
    EXPECT_FALSE(find("fbBtn"));
}

// The ways of asking that cannot work on this machine are not offered (the
// desktop without a Facebook token or without a mail program).
TEST_F(AskFriendsTest, OnlyTheWaysOfAskingThatCanWorkHereAreOffered) {
    for (const bool facebook : {true, false})
        for (const bool mail : {true, false}) {
            SCOPED_TRACE(std::string(facebook ? "Facebook" : "no Facebook") +
                         (mail ? ", mail" : ", no mail"));
            startGameAt(1);
            // The services are set after the start but before play, because the buttons are made
            // together with the question.
            recorders().facebook->present = facebook;
            recorders().composers->mail.present = mail;
            pressPlay();
            auto q = question();
            ASSERT_TRUE(q);
            EXPECT_EQ(static_cast<bool>(q->hg->fbBtn), facebook);
            EXPECT_EQ(static_cast<bool>(q->hg->emailBtn), mail);
            // The field and the object on the stage must agree for each of the four combinations.
            EXPECT_EQ(static_cast<bool>(find("fbBtn")), facebook);
            EXPECT_EQ(static_cast<bool>(find("emailBtn")), mail);
            stop();
        }
}

} // namespace
} // namespace orv::testing
