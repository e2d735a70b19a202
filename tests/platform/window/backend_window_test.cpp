// The window backend's input: the mouse is a finger, touches and keys reach
// the game, and leaving the window suspends it. Runs on SDL's display-less
// video driver, so no display server is needed.
#include "tests/platform/backend_fixture.h"

#include "platform/stage/focus.h"
#include "tests/platform/recorders.h"

#include <cstring>
#include <functional>

namespace orv::testing {
namespace {

// Runs a windowed backend on an engine of the test's own. Input is pushed into SDL's event queue
// and reaches the game when the test calls pumpEvents(), whose result turns false once the game is
// to quit. Tests can therefore queue several events and look at their joint effect.
class WindowTest : public ::testing::Test {
protected:
    // The video driver is set without overwriting, so one already chosen in the environment
    // stands. Where no window can be made the test is skipped, and TearDown then resets an empty
    // pointer, which does nothing.
    void SetUp() override {
        setDirectories({testResources(), scratch.path() / "docs", scratch.path() / "tmp"});
        // Asked for by name: the game refuses a driver that draws nowhere
        // when it only fell back to it.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        std::string error;
        backend = createBackend(engine, {false, "test"}, &error);
        if (!backend) GTEST_SKIP() << "no window: " << error;
        // The window is looked up by its SDL id, which counts up from 1; should 1 not be in use,
        // ids up to 15 are tried.
        window = SDL_GetWindowFromID(1);
        for (Uint32 id = 1; !window && id < 16; ++id)
            window = SDL_GetWindowFromID(id);
        ASSERT_NE(window, nullptr);
        SDL_GetWindowSize(window, &w, &h);
        backend->drawFrame();
    }
    void TearDown() override { backend.reset(); }
    // Queues a mouse event at a fraction of the window's size, so tests need not know its pixels:
    // 0.25 of a 640 pixel wide window is x = 160. Motion and button events are different members
    // of SDL's event union, hence the two branches. Passing SDL_TOUCH_MOUSEID as the device marks
    // an event that SDL derived from a touch.
    void mouse(Uint32 type, float fx, float fy, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        const int x = static_cast<int>(fx * static_cast<float>(w)),
                  y = static_cast<int>(fy * static_cast<float>(h));
        if (type == SDL_MOUSEMOTION) {
            e.motion.which = which;
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.which = which;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        // SDL copies the event into its queue, so the local may go out of scope or be changed and
        // pushed again.
        SDL_PushEvent(&e);
    }
    void windowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        e.window.windowID = SDL_GetWindowID(window);
        SDL_PushEvent(&e);
    }

    ScratchDir scratch;
    Engine engine; // the one the backend draws and feeds
    // Declared after the engine and before the backend: members are destroyed in reverse, so the
    // backend goes first and the engine last.
    const Engine::Use inUse{engine};
    std::unique_ptr<Backend> backend;
    SDL_Window* window = nullptr;
    // Window size that mouse() multiplies its fractions by; a test that resizes the window must
    // read it again.
    int w = 0, h = 0;
};

TEST_F(WindowTest, MouseIsAFingerInStageUnits) {
    std::vector<std::string> seen;
    // Centred at 160,284 and 320 x 568 in size, the plate covers the whole stage, so a touch
    // anywhere on it is recorded.
    auto plate = newRect(nullptr, 160, 284, 320, 568);
    plate->setTouchListener([&](const TouchEvent& e) {
        seen.push_back(std::string(toString(e.phase)) + " " + std::to_string(std::lround(e.x)) +
                       "," + std::to_string(std::lround(e.y)));
        return true;
    });
    mouse(SDL_MOUSEMOTION, 0.1f, 0.1f); // not pressed: nothing
    mouse(SDL_MOUSEBUTTONDOWN, 0.25f, 0.5f);
    mouse(SDL_MOUSEMOTION, 0.5f, 0.5f);
    mouse(SDL_MOUSEBUTTONUP, 0.5f, 0.75f);
    mouse(SDL_MOUSEBUTTONDOWN, 0.5f, 0.5f, SDL_TOUCH_MOUSEID); // the finger below already counts
    EXPECT_TRUE(backend->pumpEvents());
    // Five events went in and three come out. The stage is 320 x 568 units, so a press at 0.25,
    // 0.5 of the window arrives as 80,284 and a release at 0.5, 0.75 as 160,426, whatever the
    // window's size in pixels.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], "began 80,284");
    EXPECT_EQ(seen[1], "moved 160,284");
    EXPECT_EQ(seen[2], "ended 160,426");
}

TEST_F(WindowTest, FingersKeysAndQuit) {
    std::vector<std::string> touches;
    testing::KeyLog keys;
    auto plate = newRect(nullptr, 160, 284, 320, 568);
    plate->setTouchListener([&](const TouchEvent& e) {
        touches.push_back(std::string(toString(e.phase)) + " " + std::to_string(e.id));
        return true;
    });
    SDL_Event f{};
    f.type = SDL_FINGERDOWN;
    f.tfinger.fingerId = 77;
    f.tfinger.x = 0.5f;
    f.tfinger.y = 0.5f;
    SDL_PushEvent(&f);
    // Only the type changes; the release keeps the finger id and place of the press.
    f.type = SDL_FINGERUP;
    SDL_PushEvent(&f);
    SDL_Event t{};
    t.type = SDL_TEXTINPUT;
    // Two bytes in UTF-8, but one entry in the key log: text arrives as whole characters.
    std::strcpy(t.text.text, "é");
    SDL_PushEvent(&t);
    SDL_Event k{};
    k.type = SDL_KEYDOWN;
    k.key.keysym.sym = SDLK_BACKSPACE;
    SDL_PushEvent(&k);
    k.key.keysym.sym = SDLK_RETURN;
    SDL_PushEvent(&k);
    EXPECT_TRUE(backend->pumpEvents());
    ASSERT_EQ(touches.size(), 2u);
    // SDL's finger id 77 reaches the listener as 1, so the game sees the backend's own numbering
    // of touches.
    EXPECT_EQ(touches[0], "began 1");
    EXPECT_EQ(touches[1], "ended 1");
    EXPECT_EQ(keys.keys, (std::vector<std::string>{"é", "Backspace", "Return"}));

    SDL_Event q{};
    q.type = SDL_QUIT;
    SDL_PushEvent(&q);
    EXPECT_FALSE(backend->pumpEvents());
}

TEST_F(WindowTest, NavigationKeysAndAGamepadReachTheGameAndTheMouseHidesTheRing) {
    testing::KeyLog keys;
    auto press = [](SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
        SDL_Event k{};
        k.type = SDL_KEYDOWN;
        k.key.keysym.sym = sym;
        k.key.keysym.mod = mod;
        SDL_PushEvent(&k);
    };
    press(SDLK_TAB);
    press(SDLK_TAB, KMOD_LSHIFT);
    press(SDLK_UP);
    press(SDLK_DOWN);
    press(SDLK_LEFT);
    press(SDLK_RIGHT);
    press(SDLK_SPACE);
    EXPECT_TRUE(backend->pumpEvents());
    EXPECT_EQ(keys.keys, (std::vector<std::string>{"Tab", "Shift+Tab", "Up", "Down", "Left",
                                                   "Right", "Space"}));

    auto control = newRect(nullptr, 160, 284, 80, 40);
    control->setTouchListener([](const TouchEvent&) { return true; });
    // Puts the focus on the control, so that there is a ring for the mouse movement below to hide.
    moveFocus(FocusMove::Next);
    ASSERT_TRUE(focusedControl());
    mouse(SDL_MOUSEMOTION, 0.2f, 0.2f); // no button: a move all the same
    EXPECT_TRUE(backend->pumpEvents());
    EXPECT_FALSE(focusedControl()) << "the ring went with the mouse";

    // A controller plugged in while the game runs (SDL's virtual one); the
    // display-less window never has the focus that a controller's input waits for.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    const int index = SDL_JoystickAttachVirtual(
        SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    if (index < 0) GTEST_SKIP() << "no virtual controller: " << SDL_GetError();
    EXPECT_TRUE(backend->pumpEvents()); // it arrives and is opened
    // SDL finds a joystick by instance id only while it is open. The test does not open it, so a
    // result here shows that the backend did so in the pump above.
    SDL_Joystick* stick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
    ASSERT_NE(stick, nullptr) << "the game opened the controller";
    // Drops the keyboard's entries, so the comparison below holds the controller's alone.
    keys.keys.clear();
    // A virtual button's new state becomes an event only at SDL_JoystickUpdate(). Press and
    // release are pumped separately, so the backend handles each in a turn of its own.
    auto tapButton = [&](SDL_GameControllerButton b) {
        SDL_JoystickSetVirtualButton(stick, b, 1);
        SDL_JoystickUpdate();
        EXPECT_TRUE(backend->pumpEvents());
        SDL_JoystickSetVirtualButton(stick, b, 0);
        SDL_JoystickUpdate();
        EXPECT_TRUE(backend->pumpEvents());
    };
    tapButton(SDL_CONTROLLER_BUTTON_A);
    tapButton(SDL_CONTROLLER_BUTTON_B);
    tapButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    // The axis runs to 32767: 2000 is about 6 percent of the way and must give no key, while 32000
    // is about 98 percent and gives one "Right".
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 2000); // inside the dead zone
    SDL_JoystickUpdate();
    EXPECT_TRUE(backend->pumpEvents());
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 32000);
    SDL_JoystickUpdate();
    EXPECT_TRUE(backend->pumpEvents());
    EXPECT_TRUE(backend->pumpEvents()); // held: no repeat before its pause
    EXPECT_EQ(keys.keys, (std::vector<std::string>{"PadA", "Escape", "Down", "Right"}));
    // Unplugged while the backend still lives, so the pump after it also takes the removal through
    // the game.
    SDL_JoystickDetachVirtual(index);
    EXPECT_TRUE(backend->pumpEvents());
}

TEST_F(WindowTest, ALandscapeWindowCentresTheStageAndItsBarsTakeNoClicks) {
    std::vector<std::string> seen;
    auto plate = newRect(nullptr, 160, 284, 320, 568);
    plate->setTouchListener([&, p = plate.get()](const TouchEvent& e) {
        // Gives this touch to the plate until it ends, so moves outside its bounds still arrive.
        // The plate is captured as a raw pointer, which keeps its listener from owning it.
        if (e.phase == TouchPhase::Began) setFocus(p, e.id); // followed off the stage
        seen.push_back(std::string(toString(e.phase)) + " " + std::to_string(std::lround(e.x)) +
                       "," + std::to_string(std::lround(e.y)));
        return true;
    });
    SDL_SetWindowSize(window, 1000, 600);
    // Without the new size mouse() would go on placing its events by the old one.
    SDL_GetWindowSize(window, &w, &h);
    ASSERT_EQ(w, 1000);
    backend->drawFrame();
    // At 600 pixels high the 320 x 568 stage is scaled by about 1.056 to 338 pixels wide, leaving
    // bars of some 331 on each side. This press at x = 100 is in the left one and must leave no
    // entry.
    mouse(SDL_MOUSEBUTTONDOWN, 0.1f, 0.5f); // the left bar
    mouse(SDL_MOUSEBUTTONUP, 0.1f, 0.5f);
    mouse(SDL_MOUSEBUTTONDOWN, 0.5f, 0.5f); // the stage's middle
    mouse(SDL_MOUSEMOTION, 0.9f, 0.5f);     // dragged into the right bar: still followed
    mouse(SDL_MOUSEBUTTONUP, 0.9f, 0.5f);
    EXPECT_TRUE(backend->pumpEvents());
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], "began 160,284");
    // Skips the six characters of "moved " and reads the number up to the comma. Pixel 900 lies
    // near stage x = 539, well beyond the right edge at 320.
    EXPECT_GT(std::stoi(seen[1].substr(6)), 320);
    EXPECT_EQ(seen[2].substr(0, 5), "ended");
}

TEST_F(WindowTest, F11AndAltEnterToggleFullscreenAndCtrlQQuits) {
    testing::KeyLog keys;
    testing::SystemEventLog events;
    auto press = [](SDL_Keycode sym, Uint16 mod) {
        SDL_Event k{};
        k.type = SDL_KEYDOWN;
        k.key.keysym.sym = sym;
        k.key.keysym.mod = mod;
        SDL_PushEvent(&k);
    };
    auto fullscreen = [&] {
        // SDL_WINDOW_FULLSCREEN_DESKTOP is made of more than one bit and shares one with plain
        // fullscreen, so the whole mask is compared instead of testing for non-zero.
        return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
               SDL_WINDOW_FULLSCREEN_DESKTOP;
    };
    press(SDLK_F11, KMOD_NONE);
    EXPECT_TRUE(backend->pumpEvents());
    EXPECT_TRUE(fullscreen());
    press(SDLK_RETURN, KMOD_LALT);
    EXPECT_TRUE(backend->pumpEvents());
    EXPECT_FALSE(fullscreen());
    EXPECT_TRUE(keys.keys.empty()) << "Alt+Enter is no Return for the game";
    press(SDLK_q, KMOD_LCTRL);
    // The shortcut ends the run loop as closing the window does, and the game is told to suspend
    // first, once.
    EXPECT_FALSE(backend->pumpEvents());
    EXPECT_EQ(events.events, (std::vector<std::string>{"applicationSuspend"}))
        << "saved as on leaving";
}

TEST_F(WindowTest, MinimisingSuspendsOnceAndRestoringBringsItBack) {
    testing::SystemEventLog events;
    bool cancelled = false;
    auto plate = newRect(nullptr, 160, 284, 320, 568);
    plate->setTouchListener([&](const TouchEvent& e) {
        // Stays true once set, whatever phases follow.
        cancelled = cancelled || e.phase == TouchPhase::Cancelled;
        return true;
    });
    // Leaves a finger down, so that the minimise below has a touch to cancel.
    mouse(SDL_MOUSEBUTTONDOWN, 0.5f, 0.5f);
    windowEvent(SDL_WINDOWEVENT_MINIMIZED);
    // Minimising and hiding both count as leaving, and restoring and showing both as coming back.
    // The second of each pair finds the change already made and must tell the game nothing.
    windowEvent(SDL_WINDOWEVENT_HIDDEN);
    windowEvent(SDL_WINDOWEVENT_RESTORED);
    windowEvent(SDL_WINDOWEVENT_SHOWN);
    EXPECT_TRUE(backend->pumpEvents());
    EXPECT_EQ(events.events, (std::vector<std::string>{"applicationSuspend", "applicationRestore"}))
        << "a moment's minimise is put aside and back, no return";
    EXPECT_TRUE(cancelled) << "a finger held down while leaving is cancelled";
}

// Minimising for less than half an hour is a glance away; longer, or sent
// to the background by the system, is a return. Timed on the engine's
// (here virtual) clock.
TEST_F(WindowTest, OnlyALongMinimiseOrARealSuspendIsAReturn) {
    constexpr double kMinute = 60'000;
    auto systemEvent = [](Uint32 type) {
        SDL_Event e{};
        e.type = type;
        SDL_PushEvent(&e);
    };
    // One way of leaving and coming back: the two actions, the virtual milliseconds between them,
    // and the event the game must get on its return.
    struct Case {
        const char* what;
        std::function<void()> leave, back;
        double awayMs;
        const char* told;
    };
    const auto minimise = [&] { windowEvent(SDL_WINDOWEVENT_MINIMIZED); };
    const auto restore = [&] { windowEvent(SDL_WINDOWEVENT_RESTORED); };
    // The limit itself counts as long: 1,799,999 ms away still gives applicationRestore, 1,800,000
    // ms gives applicationResume.
    const Case cases[] = {
        {"minimised a moment", minimise, restore, 500, "applicationRestore"},
        {"minimised just under 30 minutes", minimise, restore, 30 * kMinute - 1,
         "applicationRestore"},
        {"minimised 30 minutes", minimise, restore, 30 * kMinute, "applicationResume"},
        {"hidden and shown an hour later", [&] { windowEvent(SDL_WINDOWEVENT_HIDDEN); },
         [&] { windowEvent(SDL_WINDOWEVENT_SHOWN); }, 60 * kMinute, "applicationResume"},
        {"suspended by the system a moment", [&] { systemEvent(SDL_APP_DIDENTERBACKGROUND); },
         [&] { systemEvent(SDL_APP_DIDENTERFOREGROUND); }, 500, "applicationResume"},
        {"minimised, then suspended by the system",
         [&] {
             // The suspend by the system comes second and still decides: after only 500 ms, and
             // with just the window restored, the game is told of a return. It gets a single
             // applicationSuspend for both.
             minimise();
             systemEvent(SDL_APP_DIDENTERBACKGROUND);
         },
         restore, 500, "applicationResume"},
    };
    // The cases share one backend, so each must end with the game back in front. The log is made
    // anew for each and holds that case's events only.
    for (const Case& c : cases) {
        testing::SystemEventLog events;
        c.leave();
        // Leaving must be handled before the clock moves. Pumped after the advance, it would be
        // timed at the same moment as the return and every absence would look like none.
        EXPECT_TRUE(backend->pumpEvents());
        engine.advanceFrame(c.awayMs);
        c.back();
        EXPECT_TRUE(backend->pumpEvents());
        EXPECT_EQ(events.events, (std::vector<std::string>{"applicationSuspend", c.told}))
            << c.what;
    }
}

} // namespace
} // namespace orv::testing
