// The window's place through a real window manager, as a player sees it:
// moved, closed with Ctrl+Q, started again, it is where it was, start after
// start. Needs Xvfb, openbox and xdotool (not in CI, where the coordinate
// choice is tested in tests/platform/window/window_layout_test.cpp); the test
// starts its own display and window manager and the built program on it.
#include "tests/platform/env_var.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using orv::testing::EnvVar;

bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    const std::string dirs = path ? path : "";
    for (std::size_t start = 0; start <= dirs.size();) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        if (::access((dirs.substr(start, end - start) + "/" + program).c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

// A program of the test's own, its output silenced, ended when the object goes.
class Child {
public:
    explicit Child(std::vector<std::string> argv) {
        std::vector<char*> args;
        for (auto& a : argv)
            args.push_back(a.data());
        args.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawnp(&pid_, args[0], &fa, nullptr, args.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&fa);
    }
    ~Child() {
        if (pid_ <= 0) return;
        if (!exited(std::chrono::milliseconds(0))) ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    [[nodiscard]] bool started() const { return pid_ > 0; }
    // True once it has ended (within `limit`).
    bool exited(std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        do {
            if (done_ || ::waitpid(pid_, nullptr, WNOHANG) == pid_) return done_ = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } while (std::chrono::steady_clock::now() < end);
        return false;
    }
    // Asks it to end and gives it a moment to tidy up (an X server removes
    // its lock and socket), so a run leaves no display number taken.
    void stop() {
        if (pid_ <= 0 || exited(std::chrono::milliseconds(0))) return;
        ::kill(pid_, SIGTERM);
        (void)exited(std::chrono::seconds(5));
    }

private:
    pid_t pid_ = -1;
    bool done_ = false;
};

// What a command prints; nothing when it fails or takes over 10 s.
std::optional<std::string> output(const std::string& command) {
    FILE* p = ::popen(("timeout 10 " + command + " 2>/dev/null").c_str(), "r");
    if (!p) return std::nullopt;
    std::string out;
    char buf[256];
    while (std::fgets(buf, sizeof buf, p))
        out += buf;
    return ::pclose(p) == 0 ? std::optional<std::string>(out) : std::nullopt;
}

bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

struct Place {
    int x = 0, y = 0;
};

// The client area's corner as the window system reports it.
std::optional<Place> placeOf(const std::string& window) {
    const auto shell = output("xdotool getwindowgeometry --shell " + window);
    if (!shell) return std::nullopt;
    Place p;
    if (std::sscanf(shell->c_str() + shell->find("X="), "X=%d\nY=%d", &p.x, &p.y) != 2)
        return std::nullopt;
    return p;
}

// No X server holds display `n`: no lock, or the lock of one that died
// (killed servers leave theirs; a new server takes such a display over).
bool displayIsFree(int n) {
    std::ifstream lock("/tmp/.X" + std::to_string(n) + "-lock");
    if (!lock) return !fs::exists("/tmp/.X11-unix/X" + std::to_string(n));
    pid_t pid = 0;
    return !(lock >> pid) || pid <= 0 || (::kill(pid, 0) != 0 && errno == ESRCH);
}

TEST(WindowPlace, AMovedWindowComesBackExactlyWhereItWasThroughAWindowManager) {
    for (const char* tool : {"Xvfb", "openbox", "xdotool", "timeout"})
        if (!onPath(tool)) GTEST_SKIP() << "needs " << tool;
    int display = 0;
    for (int n = 170; n < 230 && !display; ++n)
        if (displayIsFree(n)) display = n;
    if (!display) GTEST_SKIP() << "no free display number";
    char pattern[] = "/tmp/orv-wm-XXXXXX";
    ASSERT_TRUE(::mkdtemp(pattern));
    const fs::path dir = pattern;
    const std::string name = ":" + std::to_string(display);
    Child xvfb({"Xvfb", name, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
    ASSERT_TRUE(xvfb.started());
    const EnvVar shown("DISPLAY", name.c_str()), state("XDG_STATE_HOME", (dir / "state").c_str()),
        data("XDG_DATA_HOME", (dir / "data").c_str()), driver("SDL_VIDEODRIVER", nullptr),
        wayland("WAYLAND_DISPLAY", nullptr);
    const bool up = waitFor([] { return output("xdotool getmouselocation").has_value(); },
                            std::chrono::seconds(10));
    Child wm({"openbox"});
    // The window manager is ready once it names the desktops.
    const bool managed =
        up && waitFor([] { return output("xdotool get_num_desktops").has_value(); },
                      std::chrono::seconds(10));
    std::vector<Place> seen;
    if (managed) {
        for (int run = 1; run <= 3; ++run) {
            Child game({ORVINDA_BINARY, "--data-dir", (dir / "data").string()});
            std::optional<std::string> window;
            waitFor(
                [&] {
                    return (window = output("xdotool search --onlyvisible --name '^Orvinda$'"))
                        .has_value();
                },
                std::chrono::seconds(15));
            if (!window) break;
            *window = window->substr(0, window->find('\n'));
            std::this_thread::sleep_for(std::chrono::milliseconds(800)); // on screen and settled
            if (run == 1) {                                              // the player moves it
                (void)output("xdotool windowmove " + *window + " 300 30");
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
            }
            if (const auto p = placeOf(*window)) seen.push_back(*p);
            (void)output("xdotool windowactivate --sync " + *window + " key ctrl+q");
            if (!game.exited(std::chrono::seconds(10))) break;
        }
    }
    wm.stop();
    xvfb.stop();
    fs::remove_all(dir);
    if (!managed) GTEST_SKIP() << "no window manager came up on " << name;
    ASSERT_EQ(seen.size(), 3u) << "the game's window did not open and close three times";
    for (std::size_t i = 1; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].x, seen[0].x) << "start " << i + 1;
        EXPECT_EQ(seen[i].y, seen[0].y) << "start " << i + 1 << ": not lower by the title bar";
    }
}

} // namespace
