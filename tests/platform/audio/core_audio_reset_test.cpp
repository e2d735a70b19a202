// A fresh app in the same process gets every audio channel back, even for
// sounds whose ending timer the reset dropped.
#include "tests/platform/engine_fixture.h"
#include "platform/audio/audio.h"
#include "platform/base/files.h"

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace orv {
namespace {

class AudioResetTest : public EngineTest {};

TEST_F(AudioResetTest, ResettingTheEngineFreesTheChannelsOfSoundsStillPlaying) {
    const auto dir = std::filesystem::temp_directory_path() / ("orv-audio-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "sound");
    std::ofstream(dir / "sound" / "click.mp3") << "x";
    const Directories saved = directories();
    setDirectories({dir, dir / "docs", dir / "tmp"});
    setAudioBackend(nullptr);
    for (int app = 0; app < 2 * kAudioChannels; ++app) {
        resetEngine();
        auto sound = loadSound("sound/click.mp3");
        ASSERT_TRUE(sound);
        PlayOptions looping;
        looping.loops = -1; // never ends by itself
        EXPECT_GT(playSound(sound, looping), 0) << "app " << app;
    }
    setDirectories(saved);
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace orv
