// Headless runs read each effect's length from its file instead of decoding
// it in a mixer: the lengths agree with what the mixer decodes, and files
// that are not sounds give none.
#include "tests/platform/backend_fixture.h"

#include "platform/audio/sdl/sdl_audio.h"
#include "platform/audio/sound_length.h"

#include <fstream>

namespace orv::testing {
namespace {

class SoundLengthTest : public BackendTest {};

TEST_F(SoundLengthTest, EveryGameSoundLastsWhatTheMixerDecodes) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto mixer = sdl::createSdlAudio(false);
    int checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(testResources() / "sound")) {
        if (entry.path().extension() != ".mp3") continue;
        const auto decoded = mixer->load(entry.path());
        ASSERT_TRUE(decoded) << entry.path();
        const auto read = soundLengthMs(entry.path());
        ASSERT_TRUE(read) << entry.path();
        EXPECT_NEAR(*read, decoded->durationMs(), 30) << entry.path().filename();
        ++checked;
    }
    EXPECT_GT(checked, 5);
}

TEST_F(SoundLengthTest, OtherFilesHaveNoLength) {
    const auto text = scratch.path() / "notes.mp3";
    std::ofstream(text) << "not a sound at all";
    EXPECT_FALSE(soundLengthMs(text));
    const auto cut = scratch.path() / "cut.wav";
    std::ofstream(cut, std::ios::binary) << "RIFF\x10\0\0\0WAVEfmt ";
    EXPECT_FALSE(soundLengthMs(cut));
    EXPECT_FALSE(soundLengthMs(scratch.path() / "missing.mp3"));
}

} // namespace
} // namespace orv::testing
