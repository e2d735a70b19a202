// Sound effects without a sound card: plays are traced, and completions come
// on the game's clock after the sound's length, per channel.
#include "tests/platform/backend_fixture.h"

#include "platform/audio/audio.h"
#include "platform/audio/sdl/sdl_audio.h"
#include "platform/base/trace.h"
#include "tests/platform/env_var.h"

#include <cstdint>
#include <fstream>
#include <vector>

namespace orv::testing {
namespace {

// A mono 16-bit PCM WAV of `ms` milliseconds of silence.
void writeWav(const std::filesystem::path& path, int ms) {
    const std::uint32_t rate = 22050, samples = rate * static_cast<std::uint32_t>(ms) / 1000;
    const std::uint32_t dataBytes = samples * 2;
    std::ofstream f(path, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    f.write("RIFF", 4);
    u32(36 + dataBytes);
    f.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    f.write("data", 4);
    u32(dataBytes);
    std::vector<char> zeros(dataBytes, 0);
    f.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
}

class AudioTest : public BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        writeWav(scratch.path() / "tile_pressed.wav", 500);
        sound = loadSound((scratch.path() / "tile_pressed.wav").string());
        ASSERT_TRUE(sound);
        trace().clear();
    }
    void TearDown() override {
        stopSound();
        BackendTest::TearDown();
    }
    static void run(double ms) {
        for (double t = 0; t < ms; t += 10)
            advanceFrame(10);
    }
    SoundPtr sound;
};

TEST_F(AudioTest, PlayIsTracedByNameAndCompletesAfterItsLength) {
    EXPECT_NEAR(sound->durationMs(), 500, 5);
    std::vector<SoundCompletion> done;
    const int channel =
        playSound(sound, {0, 0, [&](const SoundCompletion& c) { done.push_back(c); }});
    EXPECT_EQ(channel, 1);
    const auto lines = trace().linesOfKind("sound");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].value("name", ""), "tile_pressed");
    run(480);
    EXPECT_TRUE(done.empty());
    EXPECT_TRUE(isChannelActive(1));
    run(40);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_TRUE(done[0].completed);
    EXPECT_EQ(done[0].channel, 1);
    EXPECT_FALSE(isChannelActive(1));
}

TEST_F(AudioTest, RepeatsLengthenThePlayAndEndlessOnesOnlyStop) {
    int finished = 0;
    playSound(sound, {3, 2, [&](const SoundCompletion&) { ++finished; }});
    run(1480);
    EXPECT_EQ(finished, 0);
    run(40);
    EXPECT_EQ(finished, 1);

    bool completed = true;
    playSound(sound, {4, -1, [&](const SoundCompletion& c) { completed = c.completed; }});
    run(5000);
    EXPECT_TRUE(isChannelActive(4));
    stopSound(4);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(isChannelActive(4));
}

TEST_F(AudioTest, FreeChannelsAndReplacingABusyOne) {
    EXPECT_EQ(playSound(sound), 1);
    EXPECT_EQ(playSound(sound), 2);
    EXPECT_EQ(findFreeChannel(), 3);
    std::vector<bool> results;
    playSound(sound, {5, 0, [&](const SoundCompletion& c) { results.push_back(c.completed); }});
    run(250);
    // A new sound on the same channel stops the old one; the new one still runs its full length.
    playSound(sound, {5, 0, [&](const SoundCompletion& c) { results.push_back(c.completed); }});
    ASSERT_EQ(results, std::vector<bool>{false});
    run(450);
    EXPECT_EQ(results.size(), 1u);
    run(100);
    EXPECT_EQ(results, (std::vector<bool>{false, true}));
}

TEST_F(AudioTest, MissingFileGivesNoSoundAndATraceLine) {
    EXPECT_FALSE(loadSound("sound/no_such_effect.mp3"));
    const auto missing = trace().linesOfKind("missing");
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0].value("file", ""), "sound/no_such_effect.mp3");
    EXPECT_EQ(playSound(nullptr), 0);
    EXPECT_TRUE(trace().linesOfKind("sound").empty());
}

// Where the sound system starts but no device opens (ALSA with no card), the
// game plays silently and does not leave SDL's audio up: it would go on
// looking for sound cards every few seconds.
TEST_F(BackendTest, ADeviceThatWillNotOpenLeavesNoAudioRunning) {
    if (SDL_WasInit(SDL_INIT_AUDIO)) GTEST_SKIP() << "SDL's audio is already up in this process";
    const auto config = scratch.path() / "no-cards.conf";
    std::ofstream(config) << "# no cards, no default device\n";
    const EnvVar driver("SDL_AUDIODRIVER", "alsa"), alsa("ALSA_CONFIG_PATH", config.c_str());
    writeWav(scratch.path() / "tap.wav", 100);
    auto mixer = sdl::createSdlAudio(true);
    const SoundPtr tap = mixer->load(scratch.path() / "tap.wav");
    ASSERT_TRUE(tap); // known by name, silent
    EXPECT_FALSE(mixer->start(*tap, 1, 0));
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

} // namespace
} // namespace orv::testing
