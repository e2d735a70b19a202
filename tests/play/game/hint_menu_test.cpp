// The hint menu: its rows, the bonus actions and the moment each one pays,
// the one-second credit with its popup, scrolling past the rows, and the
// menu's place among the other menus and the top bar.
#include "tests/play/game_fixture.h"

#include "game/hint_menu.h"
#include "game/info_menu.h"
#include "game/purchase_popup.h"
#include "platform/engine/engine.h"
#include "platform/services/recording.h"
#include "platform/stage/alert.h"
#include "platform/stage/scroll_view.h"
#include "platform/system/launch.h"

#include <fstream>
#include <functional>

namespace orv::testing {
namespace {

// Opens the menu the way a player does and reads its rows back. Platform services are replaced by
// recorders whose answers a test scripts after the start and before the tap that needs them.
class HintMenuTest : public GameTest {
protected:
    // May be called several times in one test, with a stop between. Each call starts the game on
    // the given platform and puts the recorders' scripts back to success, so services are scripted
    // after it.
    void startOn(const std::string& platform) {
        // Many starts in one test: the rating prompt must not come over the menu.
        std::ofstream(root / "docs" / "r.cfg") << "-1";
        LaunchOptions launch;
        if (platform == "android") {
            useDevice("android-phone");
            launch.platform = "android";
        }
        startGameAt(1, false, launch);
        // Outcomes scripted by an earlier case are not this one's.
        Recorders& r = recorders();
        r.facebook->loginFails = r.facebook->requestFails = false;
        // A default script stands for a composer that is available and ends in success.
        r.composers->twitter = r.composers->sms = r.composers->mail = ComposerScript{};
        r.facebook->present = true;
        r.links->canOpen = isOpenableLink;
        r.links->fails = nullptr;
    }
    // Null when the menu is not open, which the tests also use to check that it has closed.
    static std::shared_ptr<HintMenu> menu() { return findAs<HintMenu>("coinsAlert"); }
    // Opens the menu from the top bar's hints icon.
    static std::shared_ptr<HintMenu> openFromBar() {
        auto icon = find("shopIcon");
        EXPECT_TRUE(icon);
        // A function that returns a value cannot use ASSERT, so it notes the failure and hands
        // back null for the caller to check.
        if (!icon) return nullptr;
        tapOn(*icon);
        wait(300);
        return menu();
    }
    static std::shared_ptr<BonusRow> row(HintMenu& m, const std::string& action) {
        for (const auto& r : m.rows)
            if (r->action == action) return r;
        // An unknown action fails the test here by name.
        ADD_FAILURE() << "no row " << action;
        return nullptr;
    }
    static std::vector<std::string> actions(const HintMenu& m) {
        std::vector<std::string> out;
        for (const auto& r : m.rows)
            out.push_back(r->action);
        return out;
    }
    static std::string headline(HintMenu& m) { return texts(*m.headline).back(); }
    // The flag is the action's name behind "bonus_", such as "bonus_fblike".
    static bool granted(const std::string& action) {
        return game().db.isUnlocked("bonus_" + action);
    }
    // Opens the menu on a fresh installation's flag of `action`, taps its
    // row and lets the credit come; checks the flag, the hints paid and the
    // row against `paid`. False when the row could not be tapped.
    static bool payOutcome(const std::string& action, bool paid) {
        // The flag is cleared before the menu opens, because a row built for an action already
        // paid takes no touches.
        game().db.lock("bonus_" + action);
        auto m = openFromBar();
        if (!m) return false;
        auto r = row(*m, action);
        if (!r) return false;
        // Scrolled so that the row is in view.
        m->scrollView->scrollToY(cy - (m->bonusSection->y + r->y));
        // The rules say which kind of hint the action gives and how many, so the balance to watch
        // is chosen from them.
        const BonusActionValue value = bonusActionValue(game().rules, action);
        const auto count = [&] {
            return value.hint == HintKind::Bomb ? game().db.getBombs() : game().db.getReveals();
        };
        const int before = count();
        // Events add up over the whole run, so the difference is checked and not the total.
        const long started = events("bonushints_" + action);
        tapOn(*r);
        // The flag must have its final value at the tap already. Actions that wait for an answer
        // before paying are therefore checked in a loop of their own, not with this helper.
        EXPECT_EQ(granted(action), paid) << "granted at the tap";
        wait(1100); // answers of the composers and Facebook, then the credit
        EXPECT_EQ(granted(action), paid);
        // The balance moves with the delayed credit, so it is compared after the wait.
        EXPECT_EQ(count() - before, paid ? value.amount : 0);
        // The attempt is logged once whether or not it pays.
        EXPECT_EQ(events("bonushints_" + action) - started, 1);
        // Not paid: the row still reacts for another try.
        EXPECT_EQ(r->canBeClicked, !paid);
        EXPECT_FLOAT_EQ(r->alpha, paid ? 0.4f : 1.0f);
        return true;
    }
    static void closeMenu() {
        auto cb = find("cb");
        ASSERT_TRUE(cb);
        tapOn(*cb);
    }
};

TEST_F(HintMenuTest, EachPlatformOffersItsRowsInOrderTintedAndLabelled) {
    const struct {
        const char* platform;
        std::vector<std::string> rows;
    } cases[] = {
        {"ios",
         {"facebook", "twitter", "fblike", "twitterfollow", "newsletter", "instagramfollow",
          "sms"}},
        {"android", {"moreapps", "fblike", "twitterfollow", "newsletter", "instagramfollow"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.platform);
        startOn(c.platform);
        auto m = openFromBar();
        ASSERT_TRUE(m);
        EXPECT_EQ(actions(*m), c.rows);
        // Each row must lie below the one before it; starting from 0 also puts the first row below
        // the section's own origin.
        float lastY = 0;
        for (const auto& r : m->rows) {
            SCOPED_TRACE(r->action);
            EXPECT_GT(r->y, lastY); // top to bottom in the configured order
            lastY = r->y;
            // The rules keep colours as 0 to 255 and the plate as 0 to 1. The same division gives
            // the same float, so an exact comparison holds: 51 becomes 0.2 on both sides.
            EXPECT_EQ(r->plate->fillColor().r,
                      static_cast<float>(game().rules.bonusActionsColors.at(r->action).r) / 255.0f);
            EXPECT_EQ(r->icon->file(),
                      std::string("images/shop_icon_") + hintCountName(r->hint) + ".png");
            EXPECT_EQ(texts(*r->amountTxt).back(), std::to_string(r->amount));
            EXPECT_EQ(r->alpha, 1);
        }
        // The next platform needs a game of its own.
        stop();
    }
}

TEST_F(HintMenuTest, OnlyTheTweetLabelNamesTheGame) {
    startOn("ios");
    // The placeholder is planted before the menu opens, as the labels are made then. It must come
    // through untouched in this row, while the tweet's row fills its own.
    game().lang.languages["en"]["bonus_hint_headline_fblike"] = "Like XTITLEX";
    auto m = openFromBar();
    ASSERT_TRUE(m);
    EXPECT_EQ(row(*m, "twitter")->label->text(), "Tweet about " + game().lang.get("title"));
    EXPECT_EQ(row(*m, "fblike")->label->text(), "Like XTITLEX");
    EXPECT_EQ(row(*m, "sms")->label->text(), game().lang.get("bonus_hint_headline_sms"));
}

TEST_F(HintMenuTest, ALinkActionPaysAtTheTapAndCreditsASecondLaterWithThePopup) {
    startOn("ios");
    const int reveals = game().db.getReveals();
    auto m = openFromBar();
    ASSERT_TRUE(m);
    auto fblike = row(*m, "fblike");
    tapOn(*fblike);

    // The flag, the events, the link and the dimming all happen within the tap; the balance alone
    // waits for the credit.
    EXPECT_TRUE(granted("fblike"));
    EXPECT_EQ(events("bonushints_unlocked_fblike"), 1);
    EXPECT_EQ(events("db_unlocked_bonus_fblike"), 1);
    EXPECT_EQ(events("bonushints_fblike"), 1);
    EXPECT_EQ(recorders().links->opened, std::vector<std::string>{game().rules.fbLikeLink});
    EXPECT_FLOAT_EQ(fblike->alpha, 0.4f);
    // Still the old count: paying and crediting are two separate steps.
    EXPECT_EQ(game().db.getReveals(), reveals);

    // 900 ms is short of the second and nothing has happened; 150 more make 1050, just past it.
    wait(900);
    EXPECT_EQ(sounds("ka_ching"), 0);
    EXPECT_FALSE(find("purchasePopup"));
    wait(150);
    EXPECT_EQ(sounds("ka_ching"), 1);
    EXPECT_EQ(game().db.getReveals(), reveals + 1);
    auto popup = findAs<Group>("purchasePopup");
    ASSERT_TRUE(popup);
    EXPECT_EQ(findAs<Image>("img", *popup)->file(), "images/purchased_reveal.png");
    const auto shown = texts(*popup);
    // The "X", the amount and the caption, in drawing order. The caption is shown in capitals, so
    // the expected text is converted the same way.
    EXPECT_EQ(shown, (std::vector<std::string>{
                         "X", "1", makeUppercase(game().lang.get("purchased_general"))}));
    // It must not swallow touches meant for the menu beneath it.
    EXPECT_FALSE(popup->touchListener());

    // Paid once: the dimmed row no longer reacts (a release build).
    tapOn(*fblike);
    // Long enough for a second credit to arrive, had the tap started one.
    wait(1100);
    EXPECT_EQ(game().db.getReveals(), reveals + 1);
    EXPECT_EQ(events("bonushints_unlocked_fblike"), 1);
    // By now the popup has been up for about 3750 ms, well over its 2600.
    wait(2600);
    EXPECT_FALSE(find("purchasePopup"));

    // Every later menu builds the row dimmed and without any touch handling.
    closeMenu();
    // The row is built anew from the stored flag, unlike the one dimmed by the tap.
    m = openFromBar();
    ASSERT_TRUE(m);
    fblike = row(*m, "fblike");
    EXPECT_TRUE(fblike->shouldHide);
    EXPECT_FLOAT_EQ(fblike->alpha, 0.4f);
    EXPECT_FALSE(fblike->touchListener());
}

TEST_F(HintMenuTest, ALinkActionPaysAtTheTapWhateverTheLinkDoes) {
    using Script = std::function<void(Recorders&)>;
    // Leaves the recorders as startOn set them.
    const Script none = [](Recorders&) {};
    const struct {
        const char* platform;
        const char* action;
        Script script;
        // The recorder lists every address handed to it, even one that could not be opened. That
        // is why the Instagram case shows the app's address first and then the web page, and why
        // the refused newsletter link is still expected.
        std::vector<std::string> links; // opened, in order
    } cases[] = {
        {"ios", "twitterfollow", none, {"https://orvinda.example/twitterfollow/orvinda2"}},
        {"ios", "newsletter", none, {"https://orvinda.example/newsletter/orvinda2"}},
        // No Instagram app on the desktop: its web page instead.
        {"ios",
         "instagramfollow",
         none,
         {"instagram://user?username=orvinda.games",
          "https://orvinda.example/instagramfollow/orvinda2"}},
        {"ios",
         "instagramfollow",
         [](Recorders& r) { r.links->canOpen = [](const std::string&) { return true; }; },
         {"instagram://user?username=orvinda.games"}},
        // Nothing opens at all: paid even so.
        {"ios",
         "newsletter",
         [](Recorders& r) { r.links->canOpen = [](const std::string&) { return false; }; },
         {"https://orvinda.example/newsletter/orvinda2"}},
        {"android",
         "moreapps",
         none,
         {"https://orvinda.example/more-apps-android/orvinda2-android"}},
        {"android", "fblike", none, {"https://orvinda.example/fblike/orvinda2-android"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.platform) + " " + c.action);
        startOn(c.platform);
        // Scripted after the start, since startOn resets the recorders.
        c.script(recorders());
        // The list of opened links is compared from this point on, so earlier entries do not
        // count.
        const auto opened = recorders().links->opened.size();
        EXPECT_TRUE(payOutcome(c.action, true));
        const auto& all = recorders().links->opened;
        EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(opened), all.end()),
                  c.links);
        stop();
    }
}

TEST_F(HintMenuTest, ASharePaysOnlyWhenItIsDone) {
    using Script = std::function<void(Recorders&)>;
    // Every service succeeds.
    const Script none = [](Recorders&) {};
    const struct {
        const char* action;
        Script script;
        bool paid;
    } cases[] = {
        {"facebook", none, true},
        // No token on the desktop: the login fails.
        {"facebook", [](Recorders& r) { r.facebook->loginFails = true; }, false},
        {"facebook", [](Recorders& r) { r.facebook->requestFails = true; }, false},
        {"twitter", none, true},
        {"twitter", [](Recorders& r) { r.composers->twitter.outcome = "cancelled"; }, false},
        {"twitter", [](Recorders& r) { r.composers->twitter.available = false; }, false},
        // The SMS pays as the composer opens, even when the player then cancels.
        {"sms", [](Recorders& r) { r.composers->sms.outcome = "cancelled"; }, true},
        {"sms", [](Recorders& r) { r.composers->sms.available = false; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        startOn("ios");
        c.script(recorders());
        // The SMS is the one share here that pays within the tap; the others wait for the answer
        // and are still unpaid just after it.
        const bool paidAtTap = std::string(c.action) == "sms" && c.paid;
        game().db.lock(std::string("bonus_") + c.action);
        auto m = openFromBar();
        ASSERT_TRUE(m);
        auto r = row(*m, c.action);
        // Scrolls the row to the middle of the screen, because a row out of view could not be
        // tapped.
        m->scrollView->scrollToY(cy - (m->bonusSection->y + r->y));
        tapOn(*r);
        EXPECT_EQ(granted(c.action), paidAtTap);
        wait(1100);
        // After the wait the answer is in, and a failed or cancelled share has left the flag
        // unset.
        EXPECT_EQ(granted(c.action), c.paid);
        // An unpaid row stays open for another try; a paid one is closed.
        EXPECT_EQ(r->canBeClicked, !c.paid);
        stop();
    }
    // What the shares say: their texts with the placeholders filled.
    startOn("ios");
    auto m = openFromBar();
    ASSERT_TRUE(m);
    tapOn(*row(*m, "facebook"));
    tapOn(*row(*m, "twitter"));
    wait(300);
    ASSERT_FALSE(recorders().facebook->requests.empty());
    EXPECT_EQ(recorders().facebook->requests.back().path, "me/feed");
    const std::string post = recorders().facebook->requests.back().params["message"];
    EXPECT_EQ(post.find("XTITLEX"), std::string::npos) << post;
    EXPECT_EQ(post.find("XFBLINKX"), std::string::npos) << post;
    // The link from the rules must stand where the placeholder was, since a text that merely lost
    // the placeholder would pass the two checks above.
    EXPECT_NE(post.find(game().rules.fbUrl), std::string::npos) << post;
    ASSERT_FALSE(recorders().composers->tweets.empty());
    const std::string tweet = recorders().composers->tweets.back().message;
    EXPECT_NE(tweet.find(game().lang.get("title")), std::string::npos) << tweet;
}

TEST_F(HintMenuTest, TwoSharesStartedBeforeTheFirstIsAnsweredPayOnce) {
    startOn("ios");
    const int reveals = game().db.getReveals();
    auto m = openFromBar();
    ASSERT_TRUE(m);
    auto r = row(*m, "facebook");
    tapOn(*r);
    // The row is still active here, because it closes on the answer and not on the tap.
    tapOn(*r);
    wait(1500);
    EXPECT_EQ(recorders().facebook->requests.size(), 2u); // both posted
    // Both posts succeed, but the second answer finds the action already paid and adds nothing.
    EXPECT_EQ(game().db.getReveals(), reveals + bonusActionValue(game().rules, "facebook").amount);
    EXPECT_EQ(events("bonushints_unlocked_facebook"), 1);
}

TEST_F(HintMenuTest, ADragOfMoreThanSixteenUnitsScrollsAndATapThatMovesLessActs) {
    const struct {
        // The second step of the long paths, 17, is the first beyond 16 units; the short paths end
        // at 10 and remain taps.
        std::vector<float> path; // the finger's moves from the start, up or down
        bool acts;
    } cases[] = {
        {{8, 17, 40}, false},
        {{-8, -17, -40}, false},
        {{5, 10}, true},
        {{-5, -10}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.back());
        startOn("ios");
        // The action must be unpaid, or the tap would have nothing to grant.
        game().db.lock("bonus_newsletter");
        auto m = openFromBar();
        ASSERT_TRUE(m);
        m->scrollView->scrollToY(-50); // room to scroll either way
        auto r = row(*m, "newsletter");
        // Taken after the scroll, so the touch begins where the row now lies.
        const Point p = centreOf(*r);
        injectTouch(TouchPhase::Began, p.x, p.y);
        // The finger also goes 30 sideways, more than the limit, and the short paths still act:
        // only the vertical way counts.
        for (const float dy : c.path)
            injectTouch(TouchPhase::Moved, p.x + 30, p.y + dy);
        injectTouch(TouchPhase::Ended, p.x + 30, p.y + c.path.back());
        EXPECT_EQ(granted("newsletter"), c.acts);
        // Whatever the press did to the row's place must be undone, also when the view takes the
        // touch away from it.
        EXPECT_FLOAT_EQ(r->y, r->yy); // back in place either way
        // The view scrolls with the finger once it has taken the touch over.
        const float scrolled = c.acts ? 0 : c.path.back() - c.path[1];
        // Scrolling starts at the step that crossed the limit, not at the touch. For 8, 17, 40
        // that is 40 - 17 = 23, so -50 becomes -27; for the upward path it becomes -73. A tap
        // leaves -50.
        EXPECT_FLOAT_EQ(m->scrollView->scrollY(), -50 + scrolled);
        stop();
    }
}

TEST_F(HintMenuTest, TheWheelAndThePageKeysBringTheLastRowIntoViewAndStopAtBothEnds) {
    startOn("ios");
    auto m = openFromBar();
    ASSERT_TRUE(m);
    ScrollView& view = *m->scrollView;
    // Scroll positions run from 0 at the top down to this negative end. It has to be below 0, or
    // there would be nothing to scroll and the checks would say little.
    const float end = view.minScrollY();
    ASSERT_LT(end, 0);
    // Measured anew at each call, as the row moves with the view.
    const auto lastRowBottom = [&] { return m->rows.back()->contentBounds().yMax; };
    EXPECT_GT(lastRowBottom(), sh) << "the last row starts out of view";
    const Point over = centreOf(*m->rows.front());
    // Twenty notches are more than the list needs, so the surplus shows that it stops at the end.
    for (int i = 0; i < 20; ++i)
        injectWheel(over, -1);
    EXPECT_FLOAT_EQ(view.scrollY(), end);
    EXPECT_LE(lastRowBottom(), sh);
    for (int i = 0; i < 20; ++i)
        injectWheel(Point{cx, 20}, 1); // over the top bar: the menu's list all the same
    EXPECT_FLOAT_EQ(view.scrollY(), 0);

    dispatchKey("End");
    // The End key must reach the same place as the wheel.
    EXPECT_FLOAT_EQ(view.scrollY(), end);
    EXPECT_LE(lastRowBottom(), sh);
    dispatchKey("Home");
    EXPECT_FLOAT_EQ(view.scrollY(), 0);
    dispatchKey("PageDown");
    // One page down, but not past the end. With an end of -300, a page of 200 gives -200 and a
    // page of 400 gives -300.
    EXPECT_FLOAT_EQ(view.scrollY(), std::max(end, -view.pageHeight()));
    dispatchKey("PageUp");
    EXPECT_FLOAT_EQ(view.scrollY(), 0);

    // A row scrolled by the wheel answers a tap where it now is.
    game().db.lock("bonus_instagramfollow");
    // The view jumps to its end before the tap, so the tap must hit the row at its scrolled place
    // and not where it was built.
    dispatchKey("End");
    tapOn(*row(*m, "instagramfollow"));
    EXPECT_TRUE(granted("instagramfollow"));
}

TEST_F(HintMenuTest, TheHeadlineFollowsTheReasonTheMenuOpensFor) {
    const struct {
        const char* opener;
        const char* headline;
        const char* text;
    } cases[] = {
        {"bomb", "shopmenuheadline_emptybomb", "shopmenutext_emptybomb"},
        {"reveal", "shopmenuheadline_emptyreveal", "shopmenutext_emptyreveal"},
        {"shopIcon", "shopmenuheadline_general", "shopmenutext_general"},
        {"shop", "shopmenuheadline_general", "shopmenutext_general"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opener);
        startOn("ios");
        const std::string opener = c.opener;
        if (opener == "bomb" || opener == "reveal") {
            // Both balances go to zero by taking away what is there, since a button with hints
            // left would use one instead of opening the menu.
            game().db.changeBombs(-game().db.getBombs());
            game().db.changeReveals(-game().db.getReveals());
            pressPlay();
            ASSERT_TRUE(question());
            // The opener's name is also the name of the hint kind; the two names used here are
            // known, so the result is read without a check.
            tapOn(*question()->hg->hintButtons.at(*hintKindNamed(opener)));
        } else {
            // The other two openers are found by name on the main menu.
            auto button = find(opener);
            ASSERT_TRUE(button);
            tapOn(*button);
        }
        wait(300);
        auto m = menu();
        ASSERT_TRUE(m);
        EXPECT_EQ(headline(*m), game().lang.get(c.headline));
        std::string text;
        for (const auto& line : texts(*m->text))
            text += line;
        // The lines are joined without a separator, so the whole text could differ at a line
        // break. Its first ten characters are looked for instead.
        EXPECT_NE(text.find(game().lang.get(c.text).substr(0, 10)), std::string::npos) << text;
        stop();
    }
}

TEST_F(HintMenuTest, WhileOpenTheBarAndTheMenuBeneathDoNothingAndCloseBringsBackTheBarButton) {
    for (const SlideType screen : {SlideType::MainMenu, SlideType::Quiz}) {
        SCOPED_TRACE(static_cast<int>(screen));
        startOn("ios");
        // The bar shows a different button on each screen, so closing has to bring back the right
        // one for both.
        if (screen == SlideType::Quiz) pressPlay();
        auto m = openFromBar();
        ASSERT_TRUE(m);
        auto bar = topBar(game().layers);
        // While the menu is open the close button takes the place of the info and the back button.
        EXPECT_EQ(bar->cb->alpha, 1);
        EXPECT_EQ(bar->ib->alpha, 0);
        EXPECT_EQ(bar->backIcon->alpha, 0);

        // This icon opened the menu; a second tap must not open another on top.
        tapOn(*bar->shopIcon);
        tap(160, 300); // where the main menu's settings button lies, or the question
        wait(300);
        EXPECT_EQ(findAll("coinsAlert").size(), 1u);
        EXPECT_FALSE(infoMenuShown(game().layers));

        closeMenu();
        // Checked without a wait: the menu is gone from the stage as soon as the close button is
        // tapped.
        EXPECT_FALSE(menu());
        // The feature's own record of the menu must be cleared too, not only the object on the
        // stage.
        EXPECT_FALSE(bar->features->hintMenu.buyMenuShown());
        EXPECT_EQ(bar->cb->alpha, 0);
        // The info button belongs to the main menu and the back button to the question, so exactly
        // one of them returns.
        EXPECT_EQ(bar->ib->alpha, screen == SlideType::MainMenu ? 1 : 0);
        EXPECT_EQ(bar->backIcon->alpha, screen == SlideType::Quiz ? 1 : 0);
        stop();
    }
}

TEST_F(HintMenuTest, APlayerOutOfRevealsEarnsOneThatArrivesOnANewScreenAndUsesIt) {
    startOn("ios");
    // With no reveals left, the reveal button opens the menu.
    game().db.changeReveals(-game().db.getReveals());
    pressPlay();
    auto q = question();
    ASSERT_TRUE(q);
    auto& reveal = *q->hg->hintButtons.at(HintKind::Reveal);
    tapOn(reveal);
    wait(300);
    auto m = menu();
    ASSERT_TRUE(m);
    tapOn(*row(*m, "fblike"));
    // Closed at once, while the credit is still under way.
    closeMenu();
    // Back to the main menu and into a new category screen: the timer
    // manager's timers go, the credit does not.
    tapOn(*topBar(game().layers)->backIcon);
    wait(600);
    pressPlay();
    q = question();
    ASSERT_TRUE(q);
    // Together with the 600 above this is 1100 ms since the row was tapped, so the credit's second
    // has passed.
    wait(500);
    EXPECT_EQ(game().db.getReveals(), 1);
    EXPECT_TRUE(find("purchasePopup"));
    // The new question has built its own button, which must show the credited count.
    auto& fresh = *q->hg->hintButtons.at(HintKind::Reveal);
    EXPECT_EQ(texts(*fresh.txtG).back(), "1");

    tapOn(fresh);
    EXPECT_EQ(game().db.getReveals(), 0);
    int fixed = 0;
    // Slots that stand for a space are left out, so only revealed letters are counted.
    for (const auto& s : q->wc->slots)
        if (s->childTile && s->childTile->isFixed && s->value != " ") ++fixed;
    EXPECT_EQ(fixed, 1);
    // The reveal was spent on the question, so the tap did not lead to the menu again.
    EXPECT_FALSE(menu());
}

TEST_F(HintMenuTest, TheCountOnScreenFollowsACreditWhileTheQuestionIsShown) {
    startOn("ios");
    game().db.changeBombs(-game().db.getBombs());
    pressPlay();
    auto q = question();
    ASSERT_TRUE(q);
    // The same button is kept through the whole test: its text must change in place, without the
    // question being built anew.
    auto& bomb = *q->hg->hintButtons.at(HintKind::Bomb);
    // At zero the button shows the offer to get more in place of a number.
    EXPECT_EQ(texts(*bomb.txtG).back(), game().lang.get("hints_buymore"));
    tapOn(bomb);
    wait(300);
    auto m = menu();
    ASSERT_TRUE(m);
    EXPECT_EQ(headline(*m), game().lang.get("shopmenuheadline_emptybomb"));
    tapOn(*row(*m, "newsletter"));
    wait(1100);
    // The menu is still open over the question, and the count beneath it has already changed.
    EXPECT_EQ(texts(*bomb.txtG).back(), "1");
    EXPECT_EQ(game().db.getBombs(), 1);
}

TEST_F(HintMenuTest, ThePopupShowsTheKindAndAmountAndGoesAfterTwoPointSixSeconds) {
    startOn("ios");
    const struct {
        HintKind kind;
        int amount;
        const char* picture;
        std::vector<std::string> texts;
    } cases[] = {
        {HintKind::Bomb, 12, "images/purchased_bomb.png", {"X", "12"}},
        {HintKind::Reveal, 0, "images/purchased_reveal.png", {}},
        {HintKind::Reveal, 3, "images/purchased_reveal.png", {"X", "3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        // Shown directly, without the store, so that a kind and an amount can be chosen freely.
        auto popup = showPurchasePopup(game().rules, game().lang, c.kind, c.amount);
        auto img = findAs<Image>("img", *popup);
        EXPECT_EQ(img->file(), c.picture);
        // The picture moves 30 to the left to make room for the number; with an amount of 0 there
        // is no number and it stays in the middle.
        EXPECT_FLOAT_EQ(img->x, c.amount > 0 ? -30.0f : 0.0f);
        auto shown = texts(*popup);
        // Dropped because the caption is not what differs between the cases; an amount of 0 then
        // leaves nothing.
        shown.pop_back(); // the caption
        EXPECT_EQ(shown, c.texts);
        EXPECT_EQ(popup, stage().children().back()); // above everything
        // Still there after 2000 ms; 650 more make 2650, just past its 2600.
        wait(2000);
        EXPECT_FALSE(popup->isRemoved());
        wait(650);
        EXPECT_TRUE(popup->isRemoved());
    }
    // The store shows it for a gain that is not silent.
    game().db.changeBombs(2);
    EXPECT_TRUE(find("purchasePopup"));
    // The first popup has to be gone before the absence of another can be checked.
    wait(2700);
    // The second argument makes the gain silent. The loss on the next line shows no popup either,
    // so none may be found after both.
    game().db.changeBombs(2, true);
    game().db.changeReveals(-1);
    EXPECT_FALSE(find("purchasePopup"));
}

TEST_F(HintMenuTest, RevealsFromAPushMessageShowOnTheRevealButtonAtOnce) {
    startOn("ios");
    pressPlay();
    auto q = question();
    ASSERT_TRUE(q);
    auto& reveal = *q->hg->hintButtons.at(HintKind::Reveal);
    const int before = game().db.getReveals();
    // The "coins" of a message are paid out as reveals: 3 here raise the count by 3.
    ASSERT_TRUE(deliverNotification({{"alert", "Free reveals!"}, {"custom", {{"coins", 3}}}}));
    // Button 2 of the message's alert accepts the gift.
    ASSERT_TRUE(pressAlertButton(2));
    wait(3100);
    EXPECT_EQ(game().db.getReveals(), before + 3);
    // The button on the question follows the new balance without being built again.
    EXPECT_EQ(texts(*reveal.txtG).back(), std::to_string(before + 3));
    EXPECT_TRUE(find("purchasePopup"));
}

// What the machine offers decides the rows: one whose service is missing
// here is not offered, and those that are close up.
TEST_F(HintMenuTest, OnlyTheRowsThatCanPayHereAreOfferedAndTheyCloseUp) {
    // These rows need a link and no service, so they stay in every case and make up the middle of
    // the list.
    const std::vector<std::string> links = {"fblike", "twitterfollow", "newsletter",
                                            "instagramfollow"};
    // Puts the given rows before and after the links: {"twitter"} and nothing give twitter
    // followed by the four links.
    const auto with = [&](std::vector<std::string> before, std::vector<std::string> after) {
        before.insert(before.end(), links.begin(), links.end());
        before.insert(before.end(), after.begin(), after.end());
        return before;
    };
    const struct {
        const char* machine;
        // The three flags stand for Facebook, Twitter and SMS, in that order.
        BonusServicesHere here;
        std::vector<std::string> rows;
    } cases[] = {
        {"a phone with it all", {true, true, true}, with({"facebook", "twitter"}, {"sms"})},
        {"the desktop with a Facebook token",
         {true, true, false},
         with({"facebook", "twitter"}, {})},
        {"the desktop without one", {false, true, false}, with({"twitter"}, {})},
        {"only links", {false, false, false}, links},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.machine);
        startOn("ios");
        // Set before the menu opens, because the rows are chosen while it is built.
        recorders().facebook->present = c.here.facebook;
        recorders().composers->twitter.present = c.here.twitter;
        recorders().composers->sms.present = c.here.sms;
        // The choice is checked on its own first and then in the menu, so a failure shows which of
        // the two is wrong.
        EXPECT_EQ(offeredBonusActions(game().rules.shopItems.bonus, c.here), c.rows);
        auto m = openFromBar();
        ASSERT_TRUE(m);
        EXPECT_EQ(actions(*m), c.rows);
        // Each row's resting place is compared with the one before, so a row left out must not
        // leave its 64 units empty.
        for (size_t i = 1; i < m->rows.size(); ++i)
            EXPECT_FLOAT_EQ(m->rows[i]->yy - m->rows[i - 1]->yy, 64)
                << "no gap before " << m->rows[i]->action;
        stop();
    }
    // Android's rows are all links: every one stays.
    startOn("android");
    recorders().facebook->present = false;
    recorders().composers->sms.present = false;
    EXPECT_EQ(actions(*openFromBar()), game().rules.shopItems.bonus);
}

// A link row pays at the tap as ever; when nothing could show the link the
// player is told, once a run, and a mail program missing is told apart.
TEST_F(HintMenuTest, ALinkThatNothingCouldShowIsPaidAndSaidOnce) {
    // Collects the short messages shown to the player since the trace was last cleared.
    const auto statuses = [] {
        std::vector<std::string> out;
        for (const auto& l : trace().linesOfKind("status"))
            out.push_back(l.value("text", ""));
        return out;
    };
    startOn("ios");
    // Every address fails to open, whichever row asks.
    recorders().links->fails = [](const std::string&) { return true; };
    trace().clear();
    for (const char* action : {"fblike", "newsletter"}) {
        SCOPED_TRACE(action);
        // The payment must be the same as with a working link.
        EXPECT_TRUE(payOutcome(action, true));
        closeMenu();
        wait(300);
    }
    // Two links failed and one message was shown.
    EXPECT_EQ(statuses(), std::vector<std::string>{"No web browser was found."});
    // The review page from the main menu: no second word about it either.
    tapOn(*find("rate"));
    wait(100);
    EXPECT_EQ(statuses().size(), 1u);
    // The message is held back for the rest of a run, so the next part needs a new start.
    stop();

    // In the player's language, and for the mail program on its own.
    std::ofstream(root / "docs" / "r.cfg") << "-1";
    LaunchOptions german;
    german.systemLanguage = "de";
    startGameAt(1, false, german);
    recorders().links->fails = [](const std::string&) { return true; };
    // The mail is composed but no program takes it, which is a different failure from a missing
    // browser.
    recorders().composers->mail.programFails = true;
    trace().clear();
    pressPlay();
    wait(1000);
    // No screen to capture here: the picture stands ready, as a capture leaves it.
    std::ofstream(pathFor("OrvindaHelp.jpg", Dir::Cache)) << "jpeg";
    // Two presses, to show that the second failure is recorded but not told again.
    for (int i = 0; i < 2; ++i) {
        tapOn(*question()->hg->emailBtn);
        wait(100);
    }
    EXPECT_EQ(recorders().composers->mails.size(), 2u);
    // Both failures are in the trace, so the single message below is not due to a second press
    // that did nothing.
    EXPECT_EQ(trace().linesOfKind("handOffFailed").size(), 2u);
    EXPECT_EQ(statuses(), std::vector<std::string>{game().lang.get("nomailprogramfound")});
    // The check above compares the game's text with itself and would hold in any language; the
    // literal shows that the German text was used.
    EXPECT_EQ(game().lang.get("nomailprogramfound"), "Es wurde kein E-Mail-Programm gefunden.");
}

} // namespace
} // namespace orv::testing
