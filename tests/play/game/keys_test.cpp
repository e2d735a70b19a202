/*
 * Drives the game with key presses and checks what each one does, from letter tiles on a question
 * to alerts, the rating prompt and the info menu. Keys go in through dispatchKey; results are read
 * back from screen state, from sound and event counts and from trace lines. What a key means
 * depends on what lies on top: an alert, a menu or an enlarged photo takes it before the question
 * beneath. Waits between steps let a screen, panel or photo finish changing before the next key or
 * check.
 */
#include "tests/play/game_fixture.h"

#include <fstream>

#include "game/info_menu.h"
#include "game/keys_page.h"
#include "platform/base/files.h"
#include "platform/base/trace.h"
#include "platform/engine/engine.h"
#include "platform/services/recording.h"
#include "platform/stage/alert.h"
#include "platform/stage/keys.h"
#include "platform/stage/scroll_view.h"

namespace orv {
namespace {

using testing::GameTest;

// The second string given to openWord holds the spare letters. It has a plain o here, so a typed
// "o" has its own tile to take and leaves the ø of the word alone.
TEST_F(GameTest, TypedLettersTapTheFirstMatchingTileAndBackspaceTakesTheLastOut) {
    startAndPlay();
    auto q = openWord("møde", "oeexyzqwvbnmklpsdfgh");
    dispatchKey("M");
    dispatchKey("o"); // a plain o never takes the ø
    EXPECT_EQ(rowLetters(*q), (std::vector<std::string>{"m", "o", "", ""}));
    dispatchKey("Backspace");
    EXPECT_EQ(rowLetters(*q), (std::vector<std::string>{"m", "", "", ""}));
    dispatchKey("Ø");
    dispatchKey("d");
    // This q fills the fourth place and makes "mødq", so the row is judged at once and the
    // wrong-word sound plays a single time.
    dispatchKey("q");
    EXPECT_EQ(rowLetters(*q), (std::vector<std::string>{"m", "ø", "d", "q"}));
    EXPECT_EQ(sounds("wrong_word"), 1);
    dispatchKey("e"); // full: ignored
    EXPECT_EQ(rowLetters(*q), (std::vector<std::string>{"m", "ø", "d", "q"}));
    // Takes the q out again, which frees the last place for the e that completes "møde".
    dispatchKey("Backspace");
    dispatchKey("e");
    EXPECT_FALSE(q->canPressButtons); // solved
    // A solved row is locked: Backspace must leave all four letters in place.
    dispatchKey("Backspace");
    EXPECT_EQ(rowLetters(*q), (std::vector<std::string>{"m", "ø", "d", "e"}));
}

TEST_F(GameTest, KeysAreIgnoredWhileAPhotoIsEnlargedAndEscapeGoesBack) {
    startAndPlay();
    auto q = openWord("cat", "xyzqwvbnmklopsdfghju");
    // The first tap enlarges the photo and the second puts it back; letters count again once the
    // 450 ms wait has passed.
    tapOn(*q->imgG->imgs[0]->plate);
    dispatchKey("c");
    EXPECT_EQ(rowLetters(*q), (std::vector<std::string>{"", "", ""}));
    tapOn(*q->imgG->imgs[0]->plate);
    wait(450);
    dispatchKey("c");
    EXPECT_EQ(rowLetters(*q), (std::vector<std::string>{"c", "", ""}));

    // The sound count runs on through the test, so the checks below compare with this starting
    // value: one more after the first Escape, and still only one more after the second.
    const long clicks = sounds("pop_effect");
    dispatchKey("Escape");
    EXPECT_EQ(currentSlideType(game().layers), SlideType::MainMenu);
    EXPECT_EQ(sounds("pop_effect"), clicks + 1); // the back button's click
    // The slide type already reads MainMenu right after the key, but the question screen is
    // checked for only after this wait.
    wait(520);
    EXPECT_FALSE(currentCategoryScreen(game().layers));
    dispatchKey("Escape"); // nothing to go back from
    EXPECT_EQ(currentSlideType(game().layers), SlideType::MainMenu);
    EXPECT_TRUE(game().layers.mg->main && !game().layers.mg->main->isRemoved());
    EXPECT_EQ(sounds("pop_effect"), clicks + 1);
}

TEST_F(GameTest, LettersWaitWhileAnAlertIsOpenAndReturnAndEscapeAnswerIt) {
    startAndPlay();
    auto q = openWord("cat", "xyzqwvbnmklopsdfghju");
    // Starts at a value no button has, since buttons are numbered from 1. The first alert must set
    // it to 2 and the second to 1, so neither check can pass on a leftover value.
    int closedWith = -1;
    showAlert("title", "message", {"OK", "Later"}, AlertRoles{ConfirmButton{1}, DismissButton{2}},
              [&](const AlertEvent& e) { closedWith = e.index; });
    dispatchKey("c");
    dispatchKey("Backspace");
    EXPECT_EQ(rowLetters(*q), (std::vector<std::string>{"", "", ""}));
    dispatchKey("Escape"); // the dismissing button
    EXPECT_FALSE(alertOpen());
    EXPECT_EQ(closedWith, 2);
    EXPECT_EQ(currentSlideType(game().layers), SlideType::Quiz) << "Escape stopped at the alert";
    showAlert("title", "message", {"OK", "Later"}, AlertRoles{ConfirmButton{1}, DismissButton{2}},
              [&](const AlertEvent& e) { closedWith = e.index; });
    dispatchKey("Return");
    EXPECT_EQ(closedWith, 1);
    // With the alert gone, the same letter that was swallowed above reaches the row.
    dispatchKey("c");
    EXPECT_EQ(rowLetters(*q), (std::vector<std::string>{"c", "", ""}));

    // The restart question: Escape is its cancel button and leaves the menu
    // open behind it; Return confirms.
    dispatchKey("Escape");
    wait(600);
    tapOn(*find("settings"));
    wait(300);
    auto menu = game().layers.sg->info;
    ASSERT_TRUE(menu);
    tapOn(*find("restartButton", *menu));
    ASSERT_TRUE(alertOpen());
    dispatchKey("Escape");
    EXPECT_FALSE(alertOpen());
    // Reads the last closing from the trace, as this alert is opened by the game and has no
    // callback of the test's own. The default of -1 matches neither button.
    EXPECT_EQ(trace().linesOfKind("alertClosed").back().value("index", -1), 2);
    EXPECT_FALSE(menu->isRemoved());
    tapOn(*find("restartButton", *menu));
    dispatchKey("Return");
    EXPECT_EQ(trace().linesOfKind("alertClosed").back().value("index", -1), 1);
}

// Return follows the screen: nothing under the settings menu, Play on the bare main menu, nothing
// on an unsolved question, and the next word once the win panel is up.
TEST_F(GameTest, ReturnPressesPlayAndNextWordButNothingUnderAMenu) {
    startGameAt(1);
    tapOn(*find("settings"));
    wait(300);
    ASSERT_TRUE(game().layers.sg->info);
    dispatchKey("Return"); // the settings menu covers Play
    // Long enough for a wrongly started game to show; the same wait after the Return below is what
    // brings up the question.
    wait(600);
    EXPECT_EQ(currentSlideType(game().layers), SlideType::MainMenu);
    dispatchKey("Escape"); // closes the menu, with the close button's click
    wait(400);
    // The menu counts as closed either when the pointer is empty or when it still holds a removed
    // menu.
    EXPECT_FALSE(game().layers.sg->info && !game().layers.sg->info->isRemoved());
    EXPECT_EQ(currentSlideType(game().layers), SlideType::MainMenu);

    dispatchKey("Return");
    wait(600);
    ASSERT_EQ(currentSlideType(game().layers), SlideType::Quiz);
    auto q = question();
    ASSERT_TRUE(q);
    EXPECT_EQ(q->number, 1);
    dispatchKey("Return"); // nothing to press on a question
    solve(*q);
    // Return moves on only through the win panel, so the panel has to be there before the key is
    // sent.
    waitForPanel();
    ASSERT_TRUE(q->winGroup);
    dispatchKey("Return");
    wait(700);
    ASSERT_TRUE(question());
    EXPECT_EQ(question()->number, 2);
}

// Each Escape undoes one layer: the first shrinks the photo and stays on the question, the second
// leaves for the main menu.
TEST_F(GameTest, EscapeClosesTheEnlargedPhotoBeforeGoingBack) {
    startAndPlay();
    auto q = question();
    tapOn(*q->imgG->imgs[2]->plate);
    wait(450);
    ASSERT_TRUE(q->photoShown());
    dispatchKey("Escape");
    wait(450);
    EXPECT_FALSE(q->photoShown());
    EXPECT_EQ(currentSlideType(game().layers), SlideType::Quiz);
    dispatchKey("Escape");
    EXPECT_EQ(currentSlideType(game().layers), SlideType::MainMenu);
}

TEST_F(GameTest, APlainLetterTakesAnAccentedTileOnlyWhenNoPlainOneIsFree) {
    startAndPlay();
    game().lang.language = "fr";
    auto q = openWord("été", "xyzqwvbnmklpsdfghjuc"); // no plain e anywhere
    dispatchKey("E");
    dispatchKey("t");
    // Both é tiles serve here: the typed "E" took the first for want of a plain e, and the
    // accented key takes the second.
    dispatchKey("é"); // typed with its accent
    EXPECT_EQ(rowLetters(*q), (std::vector<std::string>{"é", "t", "é"}));
    EXPECT_FALSE(q->canPressButtons) << "solved";

    game().lang.language = "no";
    auto mixed = openWord("sør", "oxyzqwvbnmklpdfghjuc");
    dispatchKey("s");
    dispatchKey("o"); // the plain o is free: it comes first
    EXPECT_EQ(rowLetters(*mixed), (std::vector<std::string>{"s", "o", ""}));
    // The same word without a spare o: now the typed "o" falls back to the ø, and the row reads
    // "sør" instead of stopping at "so".
    auto nordic = openWord("sør", "xyzqwvbnmklpdfghjuce");
    dispatchKey("s");
    dispatchKey("o");
    dispatchKey("r");
    EXPECT_EQ(rowLetters(*nordic), (std::vector<std::string>{"s", "ø", "r"}));
}

// What each language's players type for the letters their keyboard may lack.
TEST_F(GameTest, EscapeAnswersTheRatingPromptNotNowAndReturnNeverRates) {
    startAndPlay();
    { std::ofstream(pathFor("r.cfg", Dir::Documents)) << "6"; }
    // The count was written while the game was already running, so it takes a suspend and resume
    // to bring the prompt up.
    dispatchSystemEvent("applicationSuspend");
    dispatchSystemEvent("applicationResume");
    wait(800);
    ASSERT_TRUE(find("ratePrompt"));
    dispatchKey("Return"); // no stray trip to the store
    wait(300);
    EXPECT_TRUE(find("ratePrompt"));
    EXPECT_TRUE(trace().linesOfKind("openURL").empty());
    dispatchKey("Escape");
    wait(300);
    EXPECT_FALSE(find("ratePrompt"));
    EXPECT_EQ(currentSlideType(game().layers), SlideType::Quiz); // the question beneath stays
    // Read back from disk: "not now" leaves the count one higher, 6 becoming 7, and the prompt
    // stays away from the question beneath.
    std::ifstream in(pathFor("r.cfg", Dir::Documents));
    std::string count;
    in >> count;
    EXPECT_EQ(count, "7");
}

// Every question the game asks, with the button Return presses and the one
// Escape presses: the confirming and the dismissing one, whatever their order.
TEST_F(GameTest, EveryQuestionTakesReturnAsItsConfirmingButtonAndEscapeAsItsDismissingOne) {
    // One row per question. The open step starts from a running question screen and must leave
    // exactly the alert to be answered on top.
    struct Case {
        const char* question;
        std::function<void()> open; // on a question screen of a running game
        const char* onReturn;       // the label pressed
        const char* onEscape;
        std::function<bool()> confirmed; // what the confirming button did, seen
    };
    const std::string content = "http://content.test/";
    // Joins the last closing with the last alert shown to get the label pressed. Indices start at
    // 1, so index 2 reads buttons[1]; 0 or anything past the end means no button was pressed. The
    // empty check comes first because back() on an empty list is undefined.
    const auto pressedLabel = [] {
        const auto closed = trace().linesOfKind("alertClosed");
        const auto shown = trace().linesOfKind("alert");
        if (closed.empty() || shown.empty()) return std::string("(nothing)");
        const int index = closed.back().value("index", 0);
        const auto& buttons = shown.back()["buttons"];
        return index >= 1 && index <= int(buttons.size())
                   ? buttons[size_t(index - 1)].get<std::string>()
                   : "(closed without a button)";
    };
    const Case cases[] = {
        {"restart",
         [this] {
             // The restart button sits in the settings menu, which is reached from the main menu,
             // so the question has to be left first.
             dispatchKey("Escape"); // back to the main menu
             wait(600);
             tapOn(*find("settings"));
             wait(300);
             tapOn(*find("restartButton", *game().layers.sg->info));
         },
         "Start over", "Cancel", [] { return true; }},
        {"Facebook explanation",
         [this] {
             // No screen to capture here: the picture stands ready, as a capture leaves it.
             ASSERT_TRUE(writeFileAtomic(pathFor("OrvindaHelp.jpg", Dir::Cache), "jpeg"));
             tapOn(*question()->hg->fbBtn);
         },
         "Post it", "Cancel", [] { return recorders().facebook->logins.size() == 1; }},
        {"push message",
         [] {
             ASSERT_TRUE(deliverNotification(
                 {{"alert", "Hello"}, {"custom", {{"url", "https://maker.example/news"}}}}));
         },
         "OK", "Cancel", [] { return events("push_pushaction_alert") == 1; }},
        {"alert promotion",
         [this] {
             // The first answered check only notes the file; the next one, 11 s on, shows it.
             dispatchSystemEvent("applicationSuspend");
             dispatchSystemEvent("applicationResume");
             wait(11000);
             dispatchSystemEvent("applicationSuspend");
             dispatchSystemEvent("applicationResume");
             wait(500);
         },
         "Rate now", "Later", [] { return events("rate_rateOpened_alertpromo") == 1; }},
    };
    // Two keys times four questions gives eight runs, each with its own start and stop.
    for (const char* key : {"Return", "Escape"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.question) + ", " + key);
            // The confirmed checks compare counts with exactly one, so a login or event recorded
            // in a Return run must not carry over into the Escape run of the same question.
            useRecordingServices();
            recorders().http->answer(
                content + "pa_ios.txt", 200,
                *readFile(std::filesystem::path(ORVINDA_SOURCE_DIR) / "samples/promo/pa_ios.txt"));
            LaunchOptions o;
            o.contentBase = content;
            startGameAt(1, false, o);
            pressPlay();
            ASSERT_TRUE(question());
            // Drops whatever was traced during the start, so pressedLabel sees only what the open
            // step brings up.
            trace().clear();
            c.open();
            // An ASSERT inside an open step returns from that lambda only; this one ends the test
            // if no alert came up.
            ASSERT_TRUE(alertOpen());
            dispatchKey(key);
            EXPECT_FALSE(alertOpen());
            const bool confirming = std::string(key) == "Return";
            EXPECT_EQ(pressedLabel(), confirming ? c.onReturn : c.onEscape);
            wait(100);
            // The restart row has no effect to look for and reports true for both keys, hence its
            // exception; the label check above still tells its two buttons apart.
            EXPECT_EQ(c.confirmed(), confirming || std::string(c.question) == "restart");
            stop();
            // Saved progress and counts would change how the next run starts, so the folder is
            // emptied and made anew.
            std::filesystem::remove_all(root / "docs");
            std::filesystem::create_directories(root / "docs");
        }
    }

    // The rating prompt: Escape is "not now"; Return never rates.
    for (const char* key : {"Return", "Escape"}) {
        SCOPED_TRACE(key);
        // Written before the start, and again for each key, so both passes begin with a count that
        // brings the prompt up.
        ASSERT_TRUE(writeFileAtomic(pathFor("r.cfg", Dir::Documents), "6"));
        startGameAt(1);
        ASSERT_TRUE(find("ratePrompt"));
        wait(800);
        dispatchKey(key);
        EXPECT_EQ(events("promo_rate_rate"), 0);
        EXPECT_EQ(events("promo_rate_no"), std::string(key) == "Escape" ? 1 : 0);
        EXPECT_EQ(static_cast<bool>(find("ratePrompt")), std::string(key) == "Return");
        stop();
    }
}

TEST_F(GameTest, TheInfoMenuTurnsToItsPageOfKeysInEveryLanguageAndF1OpensItThere) {
    // The expected number of rows comes from the table of keys itself, so adding a key there needs
    // no change here.
    std::size_t rows = 0;
    for (const KeysSection& section : keysSections())
        rows += section.rows.size();
    // The stream is a temporary, so the file is flushed and closed before the first game starts.
    std::ofstream(root / "docs" / "r.cfg") << "-1"; // no rating prompt over the menu
    for (const auto& code : languageList) {
        SCOPED_TRACE(code);
        LaunchOptions launch;
        launch.systemLanguage = code;
        startGameAt(1, false, launch);
        tapOn(*topBar(game().layers)->ib);
        wait(300);
        auto menu = findAs<InfoMenu>("info");
        ASSERT_TRUE(menu && menu->keysList && menu->pageButton);
        EXPECT_FALSE(menu->keysList->isVisible);
        // Kept to show that the headline changes with the page and comes back unchanged.
        const std::vector<std::string> howTo = texts(*menu->headline);

        tapOn(*menu->pageButton);
        ASSERT_TRUE(menu->keysShown);
        EXPECT_TRUE(menu->keysList->isVisible);
        EXPECT_FALSE(menu->text->isVisible);
        EXPECT_NE(texts(*menu->headline), howTo);
        EXPECT_EQ(findAll("keysRow", *menu->keysList).size(), rows);
        // A text the language lacks would show as its key.
        for (const std::string& t : texts(*menu)) {
            EXPECT_EQ(t.find("keys_"), std::string::npos) << t;
            EXPECT_EQ(t.find("info_"), std::string::npos) << t;
        }
        // The list is longer than the plate: the wheel takes it to its end and back.
        ScrollView& list = *menu->keysList;
        // Scroll positions run from 0 at the top down to a negative minimum at the end; a minimum
        // of 0 would mean that nothing scrolls.
        EXPECT_LT(list.minScrollY(), 0);
        // A turn this large must stop exactly at the end of the list, not run past it.
        injectWheel(centreOf(list), -100);
        EXPECT_FLOAT_EQ(list.scrollY(), list.minScrollY());
        dispatchKey("Home");
        EXPECT_FLOAT_EQ(list.scrollY(), 0);

        tapOn(*menu->pageButton);
        EXPECT_FALSE(menu->keysShown);
        EXPECT_FALSE(menu->keysList->isVisible);
        EXPECT_TRUE(menu->text->isVisible);
        EXPECT_EQ(texts(*menu->headline), howTo);
        dispatchKey("Escape");
        EXPECT_FALSE(infoMenuShown(game().layers));

        // Opened by key, the menu skips the how-to page that the tap above began with. It is
        // looked up again because the earlier one has been closed.
        dispatchKey("F1");
        menu = findAs<InfoMenu>("info");
        ASSERT_TRUE(menu);
        EXPECT_TRUE(menu->keysShown);
        stop();
    }
}

} // namespace

} // namespace orv
