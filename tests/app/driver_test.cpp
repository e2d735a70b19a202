// The automation driver in process: commands reach the game the way a
// player's input would, on the virtual clock.
#include "app/scene_dump.h"
#include "app/script_driver.h"
#include "platform/base/files.h"
#include "platform/engine/engine.h"
#include "platform/stage/alert.h"
#include "platform/stage/display.h"
#include "platform/stage/focus.h"
#include "platform/stage/scroll_view.h"
#include "platform/system/launch.h"
#include "platform/time/timer.h"
#include "platform/window/backend.h"
#include "tests/platform/recorders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace orv {
namespace {

// Feeds short scripts to a ScriptDriver and checks what listeners, timers and scene dumps show
// afterwards. Each call of run makes a new driver on the same engine and backend, so the objects
// on the stage and the clock carry on from one call to the next within a test. The two output
// streams carry on as well, and a test that reads one repeatedly empties it in between. The exit
// code is 0 for a script that ran through or quit, 2 for a line that is refused, and 1 for a file
// that cannot be written.
class DriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The environment may point the tests at other resources; otherwise the path built into
        // the test program is used.
        const char* res = std::getenv("ORVINDA_RESOURCES");
        setDirectories({res ? res : ORVINDA_TEST_RESOURCES, dir / "docs", dir / "tmp"});
        std::string error;
        backend = createBackend(engine, {true, "test"}, &error);
        ASSERT_TRUE(backend) << error;
    }
    void TearDown() override {
        // The backend goes while the engine it was made on and its folders are still there.
        backend.reset();
        std::filesystem::remove_all(dir);
    }
    // Runs a script; the exit code.
    int run(const std::string& script) {
        std::istringstream in(script);
        ScriptDriver driver(engine, backend.get(), out, err);
        return driver.run(in);
    }

    // The process id keeps test programs running side by side out of each other's folders.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("orv-driver-" + std::to_string(::getpid()));
    Engine engine; // the one the backend draws and feeds
    // Must stand after engine: members are built in the order declared and destroyed in reverse,
    // so the engine is there for as long as this refers to it.
    const Engine::Use inUse{engine};
    std::unique_ptr<Backend> backend;
    std::ostringstream out, err;
};

TEST_F(DriverTest, TapTouchAndDragReachTheListenerInOrder) {
    // Position is the centre, so the button covers 60 to 140 across and 80 to 120 down, and every
    // point the script touches lies on it.
    auto button = newRect(nullptr, 100, 100, 80, 40);
    std::vector<std::string> seen;
    std::vector<double> times;
    button->setTouchListener([&](const TouchEvent& e) {
        seen.push_back(std::string(toString(e.phase)) + "@" + std::to_string(int(e.x)));
        times.push_back(nowMs());
        return true;
    });
    // The drag goes from 70 to 130 in two steps, which gives moves at 100 and 130 and then the end
    // at 130.
    EXPECT_EQ(run("# a comment\n\ntap 100 100\ntouch began 90 100\ntouch cancelled 95 100\n"
                  "drag 70 100 130 100 2\n"),
              0);
    EXPECT_EQ(seen, (std::vector<std::string>{"began@100", "ended@100", "began@90", "cancelled@95",
                                              "began@70", "moved@100", "moved@130", "ended@130"}));
    // A tap takes no time; a drag moves a frame apart.
    EXPECT_EQ(times[0], times[1]);
    // Entries 4 to 7 are the drag's four events, with three frames between them: 50 ms at 60
    // frames a second.
    EXPECT_NEAR(times[7] - times[4], 3 * 1000.0 / 60, 1e-6);
}

TEST_F(DriverTest, TapOutsideReachesNothing) {
    int hits = 0;
    auto button = newRect(nullptr, 100, 100, 80, 40);
    button->setTouchListener([&](const TouchEvent&) { return ++hits, true; });
    EXPECT_EQ(run("tap 300 500\n"), 0);
    EXPECT_EQ(hits, 0);
}

TEST_F(DriverTest, WaitAdvancesTheClockExactlyFrameByFrame) {
    int frames = 0;
    addFrameHook([&] { ++frames; });
    bool fired = false;
    performWithDelay(1000, [&] { fired = true; });
    // 59 frames of 16.67 ms make 983.33 ms, and a last one of 15.67 ms ends the wait at 999
    // exactly. The timer is due at 1000, so the next wait of a single millisecond fires it.
    EXPECT_EQ(run("wait 999\n"), 0);
    EXPECT_FALSE(fired);
    EXPECT_DOUBLE_EQ(nowMs(), 999);
    EXPECT_EQ(frames, 60); // 59 whole frames and one shorter
    EXPECT_EQ(run("wait 1\n"), 0);
    EXPECT_TRUE(fired);
}

TEST_F(DriverTest, KeysArriveOneCharacterAtATimeOrByName) {
    testing::KeyLog keys;
    // "ø" arrives whole although it is two bytes. Names count only in their own spelling: "home"
    // in small letters is no key name and is typed as four characters.
    EXPECT_EQ(run("key Bø\nkey Backspace\nkey Return\nkey Tab\nkey Shift+Tab\nkey Up\n"
                  "key Space\nkey PageDown\nkey Ctrl+Return\nkey home\n"),
              0);
    EXPECT_EQ(keys.keys,
              (std::vector<std::string>{"B", "ø", "Backspace", "Return", "Tab", "Shift+Tab", "Up",
                                        "Space", "PageDown", "Ctrl+Return", "h", "o", "m", "e"}));
    // The pad's buttons come as the keys a controller's do.
    keys.keys.clear();
    EXPECT_EQ(run("pad a\npad b\npad x\npad y\npad start\npad back\npad up\npad down\n"
                  "pad left\npad right\n"),
              0);
    // B comes as Escape and the direction buttons as plain arrows, so they do what those keys do.
    // The others have names of their own.
    EXPECT_EQ(keys.keys, (std::vector<std::string>{"PadA", "Escape", "PadX", "PadY", "PadStart",
                                                   "PadBack", "Up", "Down", "Left", "Right"}));
}

TEST_F(DriverTest, TheWheelTurnsTheListUnderThePointerOrTheLastTouch) {
    auto view = newScrollView(nullptr, {.left = 0, .top = 300, .width = 320, .height = 200});
    // The content is centred on 500 and 1000 high, so it runs from 0 to 1000 in a window 200 high.
    view->insertContent(newRect(nullptr, 160, 500, 300, 1000)); // 800 to scroll
    auto other = newScrollView(nullptr, {.left = 0, .top = 0, .width = 320, .height = 200});
    other->insertContent(newRect(nullptr, 160, 500, 300, 1000));
    EXPECT_EQ(run("wheel -2 160 400\n"), 0);
    EXPECT_EQ(view->scrollY(), -2 * kWheelNotch);
    EXPECT_EQ(run("tap 160 100\nwheel -0.5\n"), 0); // over where the tap was
    EXPECT_EQ(other->scrollY(), -0.5f * kWheelNotch);
    // The first wheel gives a position and the second does not, so the second turns the same list:
    // a position given to wheel is remembered, as a tap's is. The huge turn stops at the end of
    // the content, at -800.
    EXPECT_EQ(run("wheel 1 160 400\nwheel -1000\n"), 0);
    EXPECT_EQ(view->scrollY(), -800);
    EXPECT_EQ(other->scrollY(), -0.5f * kWheelNotch);
    // In turn: no amount, a word for a number, one coordinate without the other, an amount out of
    // range, one value too many, and a number that is not finite.
    for (const char* bad : {"wheel\n", "wheel up\n", "wheel 1 2\n", "wheel 1e9\n",
                            "wheel 1 2 3 4\n", "wheel nan\n"}) {
        err.str("");
        EXPECT_EQ(run(bad), 2) << bad;
        EXPECT_NE(err.str().find("wheel DY [X Y]"), std::string::npos) << err.str();
    }
}

TEST_F(DriverTest, SystemEventsNotificationsAndAlerts) {
    testing::SystemEventLog events;
    struct : NotificationListener {
        void notificationArrived(const nlohmann::json& m) override { message = m; }
        nlohmann::json message;
    } notifications;
    setNotificationListener(&notifications);
    // A reference, so it shows the message that arrives later, during run.
    const nlohmann::json& message = notifications.message;
    std::string answer;
    // Buttons count from 1, so "alert 2" presses "Yes". Answering also closes the alert, as the
    // last check shows.
    showAlert("Title", "Message", {"No", "Yes"}, AlertRoles{ConfirmButton{2}, DismissButton{1}},
              [&](const AlertEvent& e) { answer = e.action + std::to_string(e.index); });
    EXPECT_EQ(run("suspend\nresume\nnotify {\"alert\": \"Hi\", \"u\": {\"coins\": 5}}\nalert 2\n"),
              0);
    EXPECT_EQ(events.events, (std::vector<std::string>{"applicationSuspend", "applicationResume"}));
    EXPECT_EQ(message["u"]["coins"], 5);
    EXPECT_EQ(answer, "clicked2");
    EXPECT_FALSE(alertOpen());
}

// A message nested past 64 levels is refused as a malformed one is, before
// anything receives it; 64 levels arrive.
TEST_F(DriverTest, ADeeplyNestedMessageIsRefusedAsMalformed) {
    struct : NotificationListener {
        void notificationArrived(const nlohmann::json&) override { ++count; }
        int count = 0;
    } notifications;
    setNotificationListener(&notifications);
    // {"custom": {"k": ... {"k": 1}}}, `depth` objects in all.
    auto message = [](int depth) {
        std::string text = R"({"alert": "Hi", "custom": )";
        // The outer object and the innermost empty one are two levels, and the loop adds depth - 2
        // between them. For a depth of 3 it runs once and gives {"alert": "Hi", "custom": {"k":
        // {}}}.
        for (int i = 2; i < depth; ++i)
            text += R"({"k": )";
        text += "{}";
        text.append(size_t(depth - 2), '}');
        return text + "}";
    };
    // The delivered number is a running total, as the counter is not reset between rows. It stays
    // at 1 after the first message because the two deeper ones never reach the listener.
    const struct { int depth, code, delivered; } cases[] = {{64, 0, 1}, {65, 2, 1}, {60000, 2, 1}};
    for (const auto& c : cases) {
        err.str("");
        EXPECT_EQ(run("notify " + message(c.depth) + "\n"), c.code) << c.depth;
        EXPECT_EQ(notifications.count, c.delivered) << c.depth;
        if (c.code != 0) {
            EXPECT_NE(err.str().find("notify JSON"), std::string::npos) << err.str();
        }
    }
}

TEST_F(DriverTest, QuitStopsTheScriptThere) {
    int hits = 0;
    auto button = newRect(nullptr, 100, 100, 80, 40);
    button->setTouchListener([&](const TouchEvent& e) {
        // A tap sends both a begin and an end; counting the begin alone makes one tap one hit.
        if (e.phase == TouchPhase::Began) ++hits;
        return true;
    });
    EXPECT_EQ(run("tap 100 100\nquit\ntap 100 100\n"), 0);
    EXPECT_EQ(hits, 1);
}

TEST_F(DriverTest, BadInputStopsWithCodeAndOneLineNamingIt) {
    struct Case {
        std::string script;
        int code;
        std::string named;
    };
    // Code 2 is for lines the driver cannot take, code 1 for good commands whose file cannot be
    // written. 4294967297 is 2^32 + 1: cut down to 32 bits it would become 1 and pass for the
    // first button, so the range has to be checked on the full number.
    const Case cases[] = {
        {"tap 1 2\nfly 3 4\n", 2, "unknown script command: fly"},
        {"tap 1\n", 2, "tap 1"},
        {"tap a b\n", 2, "tap a b"},
        {"touch pressed 1 2\n", 2, "touch pressed 1 2"},
        {"wait -5\n", 2, "wait -5"},
        {"notify {broken\n", 2, "notify {broken"},
        {"notify [1,2]\n", 2, "notify [1,2]"},
        {"shot /no/such/dir/x.png\n", 1, "/no/such/dir/x.png"},
        {"dump /no/such/dir/x.json\n", 1, "/no/such/dir/x.json"},
        // Numbers past any sensible range are refused before they are converted.
        {"wait 1e12\n", 2, "wait 1e12"},
        {"drag 1 2 3 4 1e12\n", 2, "drag 1 2 3 4 1e12"},
        {"drag 1 2 3 1e12\n", 2, "drag 1 2 3 1e12"},
        {"tap 1e12 5\n", 2, "tap 1e12 5"},
        {"alert 1e12\n", 2, "alert 1e12"},
        {"alert 4294967297\n", 2, "alert 4294967297"},
        {"pad z\n", 2, "pad z"},
        {"pad a b\n", 2, "pad a b"},
        // Control characters reach the terminal escaped.
        {"tap \x1b[2J 1\n", 2, "tap \\x1b[2J 1"},
    };
    for (const auto& c : cases) {
        err.str("");
        EXPECT_EQ(run(c.script), c.code) << c.script;
        const std::string message = err.str();
        EXPECT_NE(message.find(c.named), std::string::npos) << message;
        // One newline means one line, even when the script line quoted in it holds control
        // characters.
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
    }
}

TEST_F(DriverTest, LinesOfOnlyBlanksAreSkipped) {
    // The lone "\r" is what a Windows line ending leaves behind. The last entry shows that a
    // comment may follow blanks.
    for (const char* blank : {"\v", "\f", " \v\f\t ", "\r", "\f# still a comment"}) {
        err.str("");
        // The wait on the second line makes sure the script goes on past the blank one. A failure
        // shows the character's code, since the character itself cannot be seen.
        EXPECT_EQ(run(std::string(blank) + "\nwait 1\n"), 0) << static_cast<int>(blank[0]);
        EXPECT_EQ(err.str(), "");
    }
}

TEST_F(DriverTest, AHugeBadLineIsQuotedShortly) {
    err.str("");
    // Ten million digits must not come back in the message: it stays under 400 bytes, and the dots
    // show where the line was cut.
    EXPECT_EQ(run("tap " + std::string(10'000'000, '7') + "\n"), 2);
    EXPECT_LT(err.str().size(), 400u);
    EXPECT_NE(err.str().find("..."), std::string::npos);
}

TEST_F(DriverTest, TheDumpMarksTheFocusedControlUntilThePointerIsUsed) {
    std::vector<std::shared_ptr<Rect>> buttons;
    for (float x : {60.0f, 200.0f}) {
        buttons.push_back(newRect(nullptr, x, 100, 80, 40));
        buttons.back()->name = "button";
        buttons.back()->setTouchListener([](const TouchEvent&) { return true; });
    }
    auto focusedOnes = [&] {
        // Emptied first, so that the text parsed below is this one dump.
        out.str("");
        EXPECT_EQ(run("dump\n"), 0);
        std::vector<double> xs;
        const auto tree = nlohmann::json::parse(out.str());
        for (const auto& c : tree["children"])
            if (c.value("focused", false)) xs.push_back(c["x"].get<double>());
        return xs;
    };
    EXPECT_TRUE(focusedOnes().empty());
    // Next takes the first button and Right the one beside it. That one is centred on 200 and 80
    // wide, so the dump gives its left edge, 160.
    moveFocus(FocusMove::Next);
    moveFocus(FocusMove::Right);
    EXPECT_EQ(focusedOnes(), std::vector<double>{160});
    // The point lies on neither button; using the pointer at all is what takes the focus away.
    EXPECT_EQ(run("tap 1 500\n"), 0);
    EXPECT_TRUE(focusedOnes().empty()) << "the ring went with the pointer";
}

TEST_F(DriverTest, DumpDescribesEveryObject) {
    auto layer = newGroup(nullptr);
    layer->name = "sg";
    // Set on the group alone, yet the label's entry below also shows 0.5: the dump gives the alpha
    // an object has with its parents' counted in.
    layer->alpha = 0.5f;
    auto label = newText(layer.get(), "Hello", 160, 100, "Roboto", 20);
    label->name = "title";
    auto plate = newRect(layer.get(), 50, 60, 40, 20);
    plate->name = "button";
    plate->setTouchListener([](const TouchEvent&) { return true; });
    auto hidden = newRect(layer.get(), 10, 10, 4, 4);
    hidden->isVisible = false;
    hidden->setTouchListener([](const TouchEvent&) { return true; });

    EXPECT_EQ(run("dump\n"), 0);
    const std::string printed = out.str();
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << "one line";
    const auto tree = nlohmann::json::parse(printed);
    // Checked before the first child is read, as indexing past the end of a constant JSON array is
    // undefined.
    ASSERT_EQ(tree["children"].size(), 1u);
    const auto& sg = tree["children"][0];
    EXPECT_EQ(sg["type"], "group");
    EXPECT_EQ(sg["name"], "sg");
    ASSERT_EQ(sg["children"].size(), 3u);
    const auto& text = sg["children"][0];
    EXPECT_EQ(text["type"], "text");
    EXPECT_EQ(text["text"], "Hello");
    // The text's width depends on the font, so its centre is worked out from the left edge and the
    // width instead of expecting fixed numbers.
    EXPECT_NEAR(text["x"].get<double>() + text["width"].get<double>() / 2, 160, 0.02);
    EXPECT_EQ(text["alpha"], 0.5);
    const auto& rect = sg["children"][1];
    EXPECT_EQ(rect["type"], "rect");
    // The dump gives the top left corner: 50 - 40 / 2 is 30, and 60 - 20 / 2 is 50.
    EXPECT_EQ(rect["x"], 30);
    EXPECT_EQ(rect["y"], 50);
    EXPECT_EQ(rect["width"], 40);
    EXPECT_EQ(rect["height"], 20);
    EXPECT_EQ(rect["touchable"], true);
    EXPECT_EQ(rect["visible"], true);
    EXPECT_EQ(sg["children"][2]["visible"], false);
    // The hidden rectangle has a listener like the plate's; being invisible is enough to make it
    // untouchable.
    EXPECT_EQ(sg["children"][2]["touchable"], false);
}

} // namespace
} // namespace orv
