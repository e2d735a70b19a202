// CPU used by the game's window while it shows a screen at rest, over 10 s
// each (read from /proc of the game's process, nothing in it changed): the
// main menu after its entrance, a question (whose hint buttons pop every 5 s),
// an enlarged photo (nothing visible moves), the win panel, the completed
// screen, the hint menu and the settings menu, each against its goal, beside a
// plain event-driven SDL program showing one picture in a window of the same
// size. Uses DISPLAY, or starts an Xvfb of its own when there is none (and
// says so when it cannot); the screens past the main menu are reached with
// xdotool's clicks and keys, and left out when it is missing. The win panel
// and the completed screen start from a store made ready by this program
// (the first word without its tutorial, or the last word), so no run has to
// play through the game. `idle_bench [SECONDS] [ROUNDS]`: with more rounds
// each screen's median is printed.
#include "bench/game_player.h"
#include "platform/window/backend.h"

#include <SDL.h>
#include <nlohmann/json.hpp>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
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

// Whether SDL makes an OpenGL renderer on this display (0) or not (1).
int openGlCheckChild() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* w = SDL_CreateWindow("gl", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
    int code = 1;
    for (int i = 0; w && i < SDL_GetNumRenderDrivers(); ++i) {
        SDL_RendererInfo info{};
        if (SDL_GetRenderDriverInfo(i, &info) != 0 || std::strcmp(info.name, "opengl") != 0)
            continue;
        if (SDL_Renderer* r = SDL_CreateRenderer(w, i, 0)) {
            code = 0;
            SDL_DestroyRenderer(r);
        }
    }
    if (w) SDL_DestroyWindow(w);
    SDL_Quit();
    return code;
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
// 320 x 568 stage over its whole client area at its default shape), or only
// moves the pointer there.
void clickStage(const std::string& window, float x, float y, bool click = true) {
    int w = 0, h = 0;
    const std::string geom = firstLine("xdotool getwindowgeometry " + window + " | tail -1");
    if (std::sscanf(geom.c_str(), " Geometry: %dx%d", &w, &h) != 2) return;
    const std::string cmd = "xdotool mousemove --window " + window + " " +
                            std::to_string(static_cast<int>(x * static_cast<float>(w) / 320)) +
                            " " +
                            std::to_string(static_cast<int>(y * static_cast<float>(h) / 568)) +
                            (click ? " click 1" : "") + " >/dev/null 2>&1";
    (void)std::system(cmd.c_str());
}

using Steps = std::function<void(pid_t)>;

// Per cent of one core used over `seconds`, after `settle` seconds and the
// steps that bring the screen to be measured; negative when the program did
// not start or ended before the measurement did (`after` then is not run).
double idleCpu(const std::vector<std::string>& args, double settle, double seconds,
               const Steps& steps = {}, const Steps& after = {}) {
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
    int status = 0;
    const bool ended = waitpid(pid, &status, WNOHANG) == pid;
    if (!ended && after) after(pid);
    if (!ended) {
        kill(pid, SIGTERM);
        waitpid(pid, &status, 0);
    }
    if (ended || c0 < 0 || c1 < 0) return -1;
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

// Types `text` into the window under the pointer (the game takes letters
// from the physical keyboard as taps on their tiles).
void typeText(const std::string& text) {
    (void)std::system(("xdotool type --delay 150 " + text + " >/dev/null 2>&1").c_str());
}

void pause(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// The answer of word `n` (1-based) of the category, in English, as typed.
std::string answerOf(int n) {
    const fs::path content = fs::path(ORVINDA_TEST_RESOURCES) / "content";
    try {
        const auto master = nlohmann::json::parse(std::ifstream(content / "master.json"));
        const auto names = nlohmann::json::parse(std::ifstream(content / "names/en.json"));
        std::string word = names.at(master.at("arcade").at(n - 1).get<std::string>()).at("word");
        std::erase(word, ' ');
        return word;
    } catch (const std::exception&) {
        return {};
    }
}

// How many words the category has.
int wordCount() {
    try {
        const auto master = nlohmann::json::parse(
            std::ifstream(fs::path(ORVINDA_TEST_RESOURCES) / "content/master.json"));
        return static_cast<int>(master.at("arcade").size());
    } catch (const std::exception&) {
        return 1;
    }
}

// A store whose next word is `word`, the first word's tutorial seen: made
// by the game's own code on the game's own engine, in `scratch`/docs.
int prepareChild(const fs::path& scratch, int word) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    orv::Engine engine;
    const orv::Engine::Use inUse(engine);
    orv::setDirectories({ORVINDA_TEST_RESOURCES, scratch / "docs", scratch / "tmp"});
    std::string error;
    auto backend = orv::createBackend(engine, {true, "bench"}, &error);
    if (!backend) return 1;
    {
        orv::bench::GamePlayer player(ORVINDA_TEST_RESOURCES, scratch);
        if (!player.started()) return 1;
        if (word > 1) player.jumpTo(word);
        orv::bench::GamePlayer::wait(500);
    }
    return 0;
}

// The renderer the game is started with: `name`, or what this program was
// started with.
void askRenderer(const char* name) {
    static const std::optional<std::string> usual = [] {
        const char* v = std::getenv("SDL_RENDER_DRIVER");
        return v ? std::optional<std::string>(v) : std::nullopt;
    }();
    if (name)
        setenv("SDL_RENDER_DRIVER", name, 1);
    else if (usual)
        setenv("SDL_RENDER_DRIVER", usual->c_str(), 1);
    else
        unsetenv("SDL_RENDER_DRIVER");
}

// Runs a program to its end; false when it failed.
bool runToEnd(const std::vector<std::string>& args) {
    const pid_t pid = spawn(args);
    if (pid <= 0) return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// One screen at rest: how it is reached, what the game's trace shows once it
// is (empty: nothing to look for), and its goal in % of a core.
struct Screen {
    const char* name;
    double goal;
    int storeAt; // 0: a fresh store (the tutorial over the first word); else the next word
    std::function<void(const std::string& window)> reach;
    const char* traced = "";
    const char* renderer = nullptr; // SDL's renderer asked for by name; none: the game's choice
};

// The main menu's PLAY, then the first word's tutorial tapped through.
void playWithTutorial(const std::string& window) {
    clickStage(window, 160, 145);
    pause(2.5);
    for (int i = 0; i < 5; ++i) {
        clickStage(window, 160, 300);
        pause(1.2);
    }
}

// PLAY on a prepared store, then the word typed: its win panel comes in.
void playAndSolve(const std::string& window, int word) {
    clickStage(window, 160, 145);
    pause(2.5);
    clickStage(window, 160, 300, false); // the pointer over the window: keys go to it
    typeText(answerOf(word));
    pause(5.0);
}

void reachQuestion(const std::string& w) {
    playWithTutorial(w);
    pause(1.5);
}
void reachEnlargedPhoto(const std::string& w) {
    playWithTutorial(w);
    clickStage(w, 85, 140);
    pause(1.5);
}

// The question and the enlarged photo are also measured on each renderer a
// player can ask for by name: SDL's software renderer and OpenGL (on a
// display without a graphics card, OpenGL drawn by the processor).
std::vector<Screen> screens(int words) {
    return {
        {"main menu", 2.0, 0, {}},
        {"question", 2.0, 0, reachQuestion, "game_newQuestion"},
        {"question, software", 2.0, 0, reachQuestion, "game_newQuestion", "software"},
        {"question, OpenGL", 3.0, 0, reachQuestion, "game_newQuestion", "opengl"},
        {"enlarged photo", 1.0, 0, reachEnlargedPhoto, "photo_flick"},
        {"photo, software", 1.0, 0, reachEnlargedPhoto, "photo_flick", "software"},
        {"photo, OpenGL", 1.0, 0, reachEnlargedPhoto, "photo_flick", "opengl"},
        {"win panel", 2.0, 1, [](const std::string& w) { playAndSolve(w, 1); }, "win_screen"},
        {"completed", 2.0, words,
         [words](const std::string& w) {
             playAndSolve(w, words);
             clickStage(w, 160, 500); // Next word
             pause(3.0);
         },
         "final_screen"},
        {"hint menu", 2.0, 1,
         [](const std::string& w) {
             clickStage(w, 160, 145);
             pause(2.5);
             clickStage(w, 288, 22); // the hints icon
             pause(2.0);
         }},
        {"settings", 2.0, 0,
         [](const std::string& w) {
             pause(1.0);
             clickStage(w, 160, 307); // SETTINGS
             pause(2.0);
         }},
    };
}

bool fileHas(const fs::path& file, const std::string& text) {
    std::ifstream in(file);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return all.find(text) != std::string::npos;
}

double median(std::vector<double> v) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// What one run of the benchmark shares with each screen's measurement.
struct Run {
    std::string self;
    fs::path scratch, data;
    std::vector<std::string> game;
    double seconds = 10;
    const char* shots = nullptr;
};

// `rounds` samples of the screen at rest; stops at the first problem, which
// it names.
std::vector<double> measureScreen(const Screen& s, int rounds, const Run& run,
                                  std::string& problem) {
    std::vector<double> samples;
    for (int r = 0; r < rounds && problem.empty(); ++r) {
        fs::remove_all(run.data);
        fs::create_directories(run.data);
        if (s.storeAt > 0 &&
            !runToEnd({run.self, "--prepare", run.scratch.string(), std::to_string(s.storeAt)})) {
            problem = "its store could not be prepared";
            break;
        }
        askRenderer(s.renderer);
        const fs::path trace = run.scratch / "trace.jsonl";
        std::vector<std::string> args = run.game;
        args.insert(args.end(), {"--trace", trace.string()});
        std::string window;
        const double cpu = idleCpu(
            args, s.reach ? 3.0 : 4.0, run.seconds,
            [&](pid_t pid) {
                window =
                    firstLine("xdotool search --sync --onlyvisible --pid " + std::to_string(pid));
                if (s.reach && !window.empty()) s.reach(window);
            },
            [&](pid_t) {
                // What the window shows, to look at: the screen meant?
                if (!run.shots || window.empty()) return;
                std::string file = std::string(run.shots) + "/idle_" + s.name + ".png";
                std::replace(file.begin(), file.end(), ' ', '_');
                (void)std::system(
                    ("import -window " + window + " " + file + " 2>/dev/null").c_str());
            });
        if (cpu < 0)
            problem = "the game ended early";
        else if (*s.traced && !fileHas(trace, s.traced))
            problem = std::string("not reached (no ") + s.traced + " in the trace)";
        else
            samples.push_back(cpu);
    }
    return samples;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::string(argv[1]) == "--baseline-child") return baselineChild();
    if (argc >= 2 && std::string(argv[1]) == "--gl-check") return openGlCheckChild();
    if (argc >= 4 && std::string(argv[1]) == "--prepare")
        return prepareChild(argv[2], std::atoi(argv[3]));
    std::unique_ptr<OwnDisplay> own;
    if (!std::getenv("DISPLAY")) {
        own = std::make_unique<OwnDisplay>();
        if (own->name().empty()) {
            std::printf("idle CPU: no display and no Xvfb to start, nothing measured\n");
            return 0;
        }
        setenv("DISPLAY", own->name().c_str(), 1);
    }
    // The answers typed are the English ones.
    setenv("LANGUAGE", "en", 1);
    const fs::path scratch = fs::temp_directory_path() / ("orv_idle_" + std::to_string(getpid()));
    const fs::path data = scratch / "docs";
    fs::create_directories(data);
    const double seconds = argc >= 2 ? std::atof(argv[1]) : 10.0;
    const int rounds = argc >= 3 ? std::max(1, std::atoi(argv[2])) : 1;
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const double base = idleCpu({self, "--baseline-child"}, 1.0, seconds);
    // The window's remembered place and the cache stay in the run's folder too.
    const fs::path home = scratch / "home";
    setenv("XDG_STATE_HOME", (home / "state").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
    fs::create_directories(home / "cache");
    const std::vector<std::string> game = {ORVINDA_BINARY, "--data-dir", data.string(),
                                           "--resources", ORVINDA_TEST_RESOURCES};
    std::printf("idle CPU over %.0f s (%d round%s, median), %% of one core, from /proc:\n", seconds,
                rounds, rounds == 1 ? "" : "s");
    std::printf("  plain event-driven SDL window %10.2f\n", base);
    const bool xdotool = haveXdotool();
    const int words = wordCount();
    const Run run{self, scratch, data, game, seconds, std::getenv("ORVINDA_BENCH_SHOTS")};
    bool met = true;
    const bool openGl = runToEnd({self, "--gl-check"});
    for (const Screen& s : screens(words)) {
        if (s.reach && !xdotool) {
            std::printf("  %-20s not measured (no xdotool to reach it)\n", s.name);
            continue;
        }
        if (s.renderer && std::strcmp(s.renderer, "opengl") == 0 && !openGl) {
            std::printf("  %-20s not measured (no OpenGL on this display)\n", s.name);
            continue;
        }
        std::string problem;
        const std::vector<double> samples = measureScreen(s, rounds, run, problem);
        const double m = median(samples);
        const bool ok = problem.empty() && m < s.goal;
        met = met && ok;
        if (!problem.empty())
            std::printf("  %-20s NOT MEASURED: %s\n", s.name, problem.c_str());
        else
            std::printf("  %-20s %6.2f (goal: under %.0f) %s\n", s.name, m, s.goal,
                        ok ? "met" : "NOT MET");
    }
    std::error_code ec;
    fs::remove_all(scratch, ec);
    return met ? 0 : 1;
}
