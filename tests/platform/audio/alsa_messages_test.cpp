// ALSA's own complaints (a machine without a sound card gets eight of them)
// reach the game's diagnostics, never the player's terminal directly.
#include "platform/audio/sdl/alsa_messages.h"
#include "platform/base/files.h"
#include "platform/base/log.h"
#include "tests/platform/backend_fixture.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace orv::testing {
namespace {

// What the process writes to standard error while `run` runs.
template <typename Run> std::string stderrOf(const std::filesystem::path& file, Run run) {
    std::fflush(stderr);
    const int saved = ::dup(2);
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ::dup2(fd, 2);
    ::close(fd);
    run();
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    return readFile(file).value_or("");
}

TEST(AlsaMessages, GoToTheDiagnosticsNotStraightToTheTerminal) {
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) GTEST_SKIP() << "ALSA is not installed here";
    using PcmOpen = int (*)(void**, const char*, int, int);
    auto pcmOpen = reinterpret_cast<PcmOpen>(dlsym(alsa, "snd_pcm_open"));
    ASSERT_NE(pcmOpen, nullptr);
    ScratchDir scratch;
    const auto file = scratch.path() / "stderr.txt";
    // An unknown device is what a machine without a sound card opens.
    const auto openUnknown = [&] {
        void* pcm = nullptr;
        EXPECT_LT(pcmOpen(&pcm, "orvinda_no_such_device", 0, 0), 0);
    };
    sdl::routeAlsaMessagesToLog();
    setDiagnosticsEnabled(true);
    const std::string logged = stderrOf(file, openUnknown);
    EXPECT_EQ(logged.find("ALSA lib"), std::string::npos) << logged;
    EXPECT_NE(logged.find("ALSA: "), std::string::npos) << "a test build's diagnostics keep it";
    EXPECT_NE(logged.find("orvinda_no_such_device"), std::string::npos) << logged;
    setDiagnosticsEnabled(false);
    EXPECT_EQ(stderrOf(file, openUnknown), "") << "a release says nothing";
    setDiagnosticsEnabled(true);
    dlclose(alsa);
}

} // namespace
} // namespace orv::testing
