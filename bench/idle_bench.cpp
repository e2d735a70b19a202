// CPU used by the game's window while it shows a screen at rest, over 10 s
// each: the main menu after its entrance, a question (whose hint buttons pop
// every 5 s) and an enlarged photo (nothing visible moves), against a plain
// event-driven SDL program showing one picture in a window of the same size.
// Uses DISPLAY, or starts an Xvfb of its own when there is none (and says so
// when it cannot); the question and the photo are reached with xdotool's
// clicks, and left out when it is missing.
#include <SDL.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The baseline: a window that draws once and then only waits for events.
int baselineChild() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* w = SDL_CreateWindow("baseline", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     640, 1136, SDL_WINDOW_RESIZABLE);
    SDL_Renderer* r =
        w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)
          : nullptr;
    if (!r) return 1;
    auto draw = [r] {
        SDL_SetRenderDrawColor(r, 240, 240, 240, 255);
        SDL_RenderClear(r);
        SDL_RenderPresent(r);
    };
    draw();
    SDL_Event e;
    while (SDL_WaitEvent(&e)) {
        if (e.type == SDL_QUIT) break;
        if (e.type == SDL_WINDOWEVENT) draw();
    }
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(w);
    SDL_Quit();
    return 0;
}

pid_t spawn(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    return pid;
}

// User plus system CPU seconds the process has used so far.
double cpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto close = all.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(all.substr(close + 2));
    std::string f;
    double utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> f; ++i) {
        if (i == 14) utime = std::stod(f);
        if (i == 15) stime = std::stod(f);
    }
    return (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// What a command prints (its first line), or nothing when it fails.
std::string firstLine(const std::string& command) {
    FILE* p = popen(("timeout 20 " + command + " 2>/dev/null").c_str(), "r");
    if (!p) return {};
    char buf[256] = {};
    const bool got = std::fgets(buf, sizeof buf, p) != nullptr;
    const int rc = pclose(p);
    std::string line = got && rc == 0 ? buf : "";
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    return line;
}

bool haveXdotool() {
    return std::system("command -v xdotool >/dev/null 2>&1") == 0;
}

// Clicks at a logical stage point of the game's window (the window shows the
// 320 x 568 stage over its whole client area at its default shape).
void clickStage(const std::string& window, float x, float y) {
    int w = 0, h = 0;
    const std::string geom = firstLine("xdotool getwindowgeometry " + window + " | tail -1");
    if (std::sscanf(geom.c_str(), " Geometry: %dx%d", &w, &h) != 2) return;
    const std::string cmd = "xdotool mousemove --window " + window + " " +
                            std::to_string(static_cast<int>(x * static_cast<float>(w) / 320)) +
                            " " +
                            std::to_string(static_cast<int>(y * static_cast<float>(h) / 568)) +
                            " click 1 >/dev/null 2>&1";
    (void)std::system(cmd.c_str());
}

using Steps = std::function<void(pid_t)>;

// Per cent of one core used over `seconds`, after `settle` seconds and the
// steps that bring the screen to be measured.
double idleCpu(const std::vector<std::string>& args, double settle, double seconds,
               const Steps& steps = {}) {
    const pid_t pid = spawn(args);
    if (pid <= 0) return -1;
    std::this_thread::sleep_for(std::chrono::duration<double>(settle));
    if (steps) steps(pid);
    const double c0 = cpuSeconds(pid);
    const auto t0 = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const double c1 = cpuSeconds(pid);
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    if (c0 < 0 || c1 < 0) return -1;
    return 100.0 * (c1 - c0) / wall;
}

// A private virtual display for the run; it ends with the object.
class OwnDisplay {
public:
    OwnDisplay() {
        int fds[2];
        if (pipe(fds) != 0) return;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addclose(&fa, fds[0]);
        const std::string fd = std::to_string(fds[1]);
        const char* argv[] = {"Xvfb",         "-displayfd", fd.c_str(), "-screen", "0",
                              "1280x1200x24", "-nolisten",  "tcp",      nullptr};
        if (posix_spawnp(&pid_, "Xvfb", &fa, nullptr, const_cast<char**>(argv), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&fa);
        close(fds[1]);
        char buf[32] = {};
        const ssize_t n = pid_ > 0 ? read(fds[0], buf, sizeof buf - 1) : 0;
        close(fds[0]);
        if (n > 0) name_ = ":" + std::to_string(std::atoi(buf));
    }
    ~OwnDisplay() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
    }
    OwnDisplay(const OwnDisplay&) = delete;
    OwnDisplay& operator=(const OwnDisplay&) = delete;
    [[nodiscard]] const std::string& name() const { return name_; }

private:
    pid_t pid_ = -1;
    std::string name_;
};

} // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::string(argv[1]) == "--baseline-child") return baselineChild();
    std::unique_ptr<OwnDisplay> own;
    if (!std::getenv("DISPLAY")) {
        own = std::make_unique<OwnDisplay>();
        if (own->name().empty()) {
            std::printf("idle CPU: no display and no Xvfb to start, nothing measured\n");
            return 0;
        }
        setenv("DISPLAY", own->name().c_str(), 1);
    }
    const fs::path data = fs::temp_directory_path() / ("orv_idle_" + std::to_string(getpid()));
    fs::create_directories(data);
    const double seconds = argc >= 2 ? std::atof(argv[1]) : 10.0;
    const double base =
        idleCpu({fs::read_symlink("/proc/self/exe").string(), "--baseline-child"}, 1.0, seconds);
    // The window's remembered place and the cache stay in the run's folder too.
    const fs::path home = data.string() + "_home";
    setenv("XDG_STATE_HOME", (home / "state").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
    const std::vector<std::string> game = {ORVINDA_BINARY, "--data-dir", data.string(),
                                           "--resources", ORVINDA_TEST_RESOURCES};
    const double menu = idleCpu(game, 4.0, seconds);
    std::printf("idle CPU over %.0f s, %% of one core: plain event-driven SDL window %.2f\n",
                seconds, base);
    std::printf("  main menu        %6.2f (goal: under 2)\n", menu);
    bool met = menu >= 0 && menu < 2.0;

    // A fresh store each time: PLAY, the five taps of the first word's
    // tutorial, then the question at rest; one more tap enlarges a photo.
    auto question = [&](bool photo) {
        fs::remove_all(data);
        fs::create_directories(data);
        return idleCpu(game, 3.0, seconds, [photo](pid_t pid) {
            const std::string window =
                firstLine("xdotool search --sync --onlyvisible --pid " + std::to_string(pid));
            if (window.empty()) return;
            clickStage(window, 160, 145);
            std::this_thread::sleep_for(std::chrono::milliseconds(2500));
            for (int i = 0; i < 5; ++i) {
                clickStage(window, 160, 300);
                std::this_thread::sleep_for(std::chrono::milliseconds(1200));
            }
            if (photo) clickStage(window, 85, 140);
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        });
    };
    if (haveXdotool()) {
        const double atRest = question(false), enlarged = question(true);
        std::printf("  question         %6.2f (goal: under 2)\n", atRest);
        std::printf("  enlarged photo   %6.2f (goal: under 1)\n", enlarged);
        met = met && atRest >= 0 && atRest < 2.0 && enlarged >= 0 && enlarged < 1.0;
    } else {
        std::printf("  question, enlarged photo: not measured (no xdotool to reach them)\n");
    }
    std::error_code ec;
    fs::remove_all(data, ec);
    fs::remove_all(home, ec);
    return met ? 0 : 1;
}
