// The sound effects and their switch, on the engine's headless audio with the
// game's own sound files: nothing is heard, but every play is traced and ends
// after its file's length on the virtual clock, as it would on a sound card.
#include "platform/audio/audio.h"
#include "platform/audio/silent_audio.h"
#include "platform/base/files.h"
#include "platform/base/trace.h"
#include "platform/time/timer.h"
#include "sound/sound.h"
#include "storage/property_bag.h"
#include "tests/platform/engine_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace orv {
namespace {

class SoundTest : public EngineTest {
protected:
    void SetUp() override {
        scratch = std::filesystem::temp_directory_path() /
                  ("orv-sound-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        setDirectories({ORVINDA_TEST_RESOURCES, scratch / "docs", scratch / "tmp"});
        setAudioBackend(audio.get());
    }
    void TearDown() override {
        resetAudio();
        setAudioBackend(nullptr);
        std::filesystem::remove_all(scratch);
    }
    static std::vector<std::string> played() {
        std::vector<std::string> names;
        for (const auto& line : trace().linesOfKind("sound"))
            names.push_back(line.value("name", ""));
        return names;
    }
    static void waitMs(double ms) { frames(static_cast<int>(ms / kFrame) + 1); }

    std::unique_ptr<AudioBackend> audio = createSilentAudio();
    std::filesystem::path scratch;
    PropertyBag settings; // no file
};

TEST_F(SoundTest, TheSwitchIsOnUnlessTheBagSaysOff) {
    struct Case {
        PropertyValue stored; // nothing: the key is never set
        bool on;
    };
    const std::vector<Case> cases = {
        {{}, true},       {true, true},    {false, false}, {"true", true},
        {"false", false}, {"maybe", true}, {"", true},
    };
    for (const auto& c : cases) {
        PropertyBag bag;
        if (!c.stored.isNothing()) bag.setProperty("sound", c.stored);
        EXPECT_EQ(soundOn(bag), c.on) << "stored: \"" << c.stored.str() << "\"";
    }
}

TEST_F(SoundTest, EffectsPlayByNameOnlyWhileTheSwitchIsOn) {
    playButtonSound(settings);
    playFX(settings, std::string("win_screen"));
    settings.setProperty("sound", false);
    playButtonSound(settings);
    playFX(settings, std::string("win_screen"));
    settings.setProperty("sound", true);
    // No name, an empty one, or a file that is not there: nothing plays.
    playFX(settings, std::nullopt);
    playFX(settings, std::string());
    playFX(settings, std::string("no_such_effect"));
    EXPECT_EQ(played(), (std::vector<std::string>{"pop_effect", "win_screen"}));
    EXPECT_EQ(trace().linesOfKind("missing").size(), 1u);
}

TEST_F(SoundTest, ADelayedEffectPlaysLaterUnlessANewScreenCancelsTheTimers) {
    FxOptions later;
    later.delayMs = 1000;
    playFX(settings, std::string("win_screen"), later);
    waitMs(900);
    EXPECT_TRUE(played().empty());
    waitMs(200);
    EXPECT_EQ(played(), std::vector<std::string>{"win_screen"});

    playFX(settings, std::string("win_screen"), later);
    timerManager().cancelAll();
    waitMs(1100);
    EXPECT_EQ(played().size(), 1u);

    // The switch is read when the effect is asked for: one scheduled before
    // the player turned sound off still plays.
    playFX(settings, std::string("pop_effect"), later);
    settings.setProperty("sound", false);
    waitMs(1100);
    EXPECT_EQ(played(), (std::vector<std::string>{"win_screen", "pop_effect"}));
}

TEST_F(SoundTest, TheCompletionComesWhenTheEffectWouldHaveEnded) {
    const auto length = loadSound("sound/win_screen.mp3");
    ASSERT_TRUE(length);
    ASSERT_GT(length->durationMs(), 2 * kFrame);
    int done = 0;
    FxOptions twice;
    twice.loops = 1;
    twice.onComplete = [&] { ++done; };
    playFX(settings, std::string("win_screen"), twice);
    waitMs(2 * length->durationMs() - 2 * kFrame);
    EXPECT_EQ(done, 0);
    waitMs(2 * kFrame);
    EXPECT_EQ(done, 1);

    // One that repeats until stopped never completes by itself, and holds
    // its channel meanwhile.
    FxOptions forever;
    forever.loops = -1;
    forever.channel = 3;
    forever.onComplete = [&] { ++done; };
    playFX(settings, std::string("pop_effect"), forever);
    waitMs(10 * length->durationMs());
    EXPECT_TRUE(isChannelActive(3));
    EXPECT_EQ(done, 1);
}

} // namespace
} // namespace orv
