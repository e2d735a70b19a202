// A fresh app in the same process gets every audio channel back, even when
// the one before left sounds playing for ever.
#include "platform/audio/audio.h"
#include "platform/base/files.h"
#include "tests/platform/engine_fixture.h"

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace orv {
namespace {

class AudioResetTest : public EngineTest {};

TEST_F(AudioResetTest, ANewEngineHasEveryChannelFreeWhateverTheOneBeforeLeftPlaying) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("orv-audio-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "sound");
    std::ofstream(dir / "sound" / "click.mp3") << "x";
    for (int app = 0; app < 2 * kAudioChannels; ++app) {
        Engine engine;
        const Engine::Use inUse(engine);
        setDirectories({dir, dir / "docs", dir / "tmp"});
        auto sound = loadSound("sound/click.mp3");
        ASSERT_TRUE(sound);
        PlayOptions looping;
        looping.loops = -1; // never ends by itself
        EXPECT_GT(playSound(sound, looping), 0) << "app " << app;
    }
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace orv
