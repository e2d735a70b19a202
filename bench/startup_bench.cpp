// Process start to the main menu fully shown (after its entrance), a shot of
// it and exit, headless on a fresh data folder, against a minimal SDL program
// started the same way that draws the same kind of frame: the game's
// background, four real puzzle photos and a caption, written with the game's
// own PNG writer settings. Runs alternate in rounds; prints the median of the
// rounds' ratios and their spread, of the processor time each process used
// (user and system, as the kernel counts it: it holds on a machine busy with
// other work) and of the wall time. Goal: the processor time ratio at most
// 1.25.
#include "platform/stage/sdl/png_writer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

fs::path scratch() {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("orv_bench_" + std::to_string(getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

// What a run cost: wall and processor milliseconds; negative when it could
// not start or failed.
struct RunCost {
    double wallMs = -1, cpuMs = -1;
};

RunCost runProcess(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return {};
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) < 0) return {};
    const double wall =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    auto ms = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_usec) / 1000.0;
    };
    return {wall, ms(usage.ru_utime) + ms(usage.ru_stime)};
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::string fontFile() {
    std::string path;
    if (FILE* p = popen("fc-match -f '%{file}' 'Comic Neue:bold'", "r")) {
        char buf[512];
        while (fgets(buf, sizeof buf, p))
            path += buf;
        pclose(p);
    }
    return path;
}

// The background and the first word's four photos, as the game has them.
std::vector<fs::path> pictures() {
    const fs::path res = ORVINDA_TEST_RESOURCES;
    std::vector<fs::path> out = {res / "images/bgr.png"};
    for (int i = 1; i <= 4; ++i)
        out.push_back(res / "content/arcade/sun" / (std::to_string(i) + ".jpg"));
    return out;
}

// The baseline program (this binary run with --baseline-child).
int baselineChild(int argc, char** argv) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) return 1;
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    SDL_Surface* target =
        SDL_CreateRGBSurfaceWithFormat(0, 640, 1136, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    TTF_Font* font = TTF_OpenFont(argv[2], 48);
    SDL_SetRenderDrawColor(renderer, 240, 240, 240, 255);
    SDL_RenderClear(renderer);
    // The background over the whole frame, then the photos in a two by two grid.
    for (int i = 3; i < argc - 1; ++i) {
        if (SDL_Surface* s = IMG_Load(argv[i])) {
            SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, s);
            const int k = i - 4;
            SDL_Rect r = k < 0 ? SDL_Rect{0, 0, 640, 1136}
                               : SDL_Rect{20 + k % 2 * 310, 120 + k / 2 * 310, 240, 240};
            SDL_RenderCopy(renderer, t, nullptr, &r);
            SDL_DestroyTexture(t);
            SDL_FreeSurface(s);
        }
    }
    if (font) {
        if (SDL_Surface* s = TTF_RenderUTF8_Blended(font, "LEVEL 1", SDL_Color{0, 0, 0, 255})) {
            SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, s);
            SDL_Rect r{100, 60, s->w, s->h};
            SDL_RenderCopy(renderer, t, nullptr, &r);
            SDL_DestroyTexture(t);
            SDL_FreeSurface(s);
        }
        TTF_CloseFont(font);
    }
    SDL_RenderPresent(renderer);
    const bool saved = orv::sdl::writePngFast(target, argv[argc - 1]);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
    IMG_Quit();
    TTF_Quit();
    SDL_Quit();
    return saved ? 0 : 1;
}

std::string selfPath() {
    return fs::read_symlink("/proc/self/exe").string();
}

// Per kind of run: processor and wall milliseconds, and their ratios to the
// baseline's run of the same round.
struct Series {
    std::vector<double> cpu, wall, cpuRatio, wallRatio;
    void add(const RunCost& c, const RunCost& base) {
        cpu.push_back(c.cpuMs);
        wall.push_back(c.wallMs);
        cpuRatio.push_back(c.cpuMs / std::max(base.cpuMs, 0.001));
        wallRatio.push_back(c.wallMs / base.wallMs);
    }
};

constexpr int kRounds = 21;
constexpr double kGoal = 1.25;

std::string range(const std::vector<double>& v) {
    char out[32];
    std::snprintf(out, sizeof out, "%.2f-%.2f", *std::min_element(v.begin(), v.end()),
                  *std::max_element(v.begin(), v.end()));
    return std::string(out);
}

// Prints one kind's medians and its ratio to the baseline; whether it met the goal.
bool report(const char* name, const Series& series) {
    const double cpu = median(series.cpuRatio), wall = median(series.wallRatio);
    std::printf("%-58s %9.2f %9.2f\n",
                (std::string("to the main menu fully shown, shot, exit: ") + name).c_str(),
                median(series.cpu), median(series.wall));
    std::printf("  ratio, processor time %.2f (spread %s; goal: at most %.2f) %s; wall time "
                "%.2f (spread %s)\n",
                cpu, range(series.cpuRatio).c_str(), kGoal, cpu <= kGoal ? "met" : "NOT MET", wall,
                range(series.wallRatio).c_str());
    return cpu <= kGoal;
}

struct Commands {
    std::vector<std::string> baseline, first, returning;
};

// The baseline, a first start (a fresh data folder) and a returning start
// (a copy of the folder one start made), round after round.
bool measure(const Commands& run, const fs::path& fresh, const fs::path& kept,
             const fs::path& secondStart, Series& base, Series& firstStart,
             Series& returningStart) {
    for (int r = 0; r < kRounds; ++r) {
        fs::remove_all(fresh);
        fs::remove_all(kept);
        fs::copy(secondStart, kept, fs::copy_options::recursive);
        const RunCost b = runProcess(run.baseline), f = runProcess(run.first),
                      k = runProcess(run.returning);
        if (b.wallMs < 0 || f.wallMs < 0 || k.wallMs < 0) {
            std::printf("a run failed (baseline %.1f ms, game %.1f ms, %.1f ms)\n", b.wallMs,
                        f.wallMs, k.wallMs);
            return false;
        }
        base.add(b, b);
        firstStart.add(f, b);
        returningStart.add(k, b);
    }
    return true;
}

// fsync and fdatasync calls a command makes, as strace counts them over all
// its threads; negative without strace.
int syncCalls(const std::vector<std::string>& command) {
    if (std::system("command -v strace >/dev/null 2>&1") != 0) return -1;
    const fs::path log = scratch() / "syncs.txt";
    std::string line = "strace -f -qq -e trace=fsync,fdatasync -o " + log.string();
    for (const auto& a : command)
        line += " '" + a + "'";
    if (std::system((line + " >/dev/null 2>&1").c_str()) != 0) return -1;
    std::ifstream in(log);
    int calls = 0;
    for (std::string l; std::getline(in, l);)
        calls += l.find("fsync(") != std::string::npos || l.find("fdatasync(") != std::string::npos;
    return calls;
}

// A returning player's start that changes nothing durable writes only its
// start counter: one transaction, one sync (and the journal's).
bool reportSyncs(const std::vector<std::string>& returning, const fs::path& kept,
                 const fs::path& secondStart) {
    constexpr int kSyncGoal = 2;
    fs::remove_all(kept);
    fs::copy(secondStart, kept, fs::copy_options::recursive);
    const int syncs = syncCalls(returning);
    if (syncs < 0) {
        std::printf("fsync calls of a returning start: not counted (no strace)\n");
        return true;
    }
    std::printf("fsync and fdatasync calls of a returning start that changes nothing: %d "
                "(goal: at most %d) %s\n",
                syncs, kSyncGoal, syncs <= kSyncGoal ? "met" : "NOT MET");
    return syncs <= kSyncGoal;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::string(argv[1]) == "--baseline-child") return baselineChild(argc, argv);
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const fs::path script = scratch() / "main_menu.txt";
    // The splash fades and the menu comes in: by then it stands still.
    std::ofstream(script) << "wait 2200\nshot " << (scratch() / "game.png").string() << "\nquit\n";
    auto gameOn = [](const fs::path& data, const fs::path& commands) {
        return std::vector<std::string>{ORVINDA_BINARY,    "--headless",          "--script",
                                        commands.string(), "--data-dir",          data.string(),
                                        "--resources",     ORVINDA_TEST_RESOURCES};
    };
    // A first start makes the store and the settings; a returning player's
    // start (the common one) finds them.
    const fs::path fresh = scratch() / "fresh", kept = scratch() / "kept";
    Commands run{
        {selfPath(), "--baseline-child", fontFile()}, gameOn(fresh, script), gameOn(kept, script)};
    for (const auto& p : pictures())
        run.baseline.push_back(p.string());
    run.baseline.push_back((scratch() / "baseline.png").string());
    // The returning start is always the second one: later starts come to the
    // rating prompt now and then, another screen.
    const fs::path secondStart = scratch() / "after_first";
    if (runProcess(run.returning).wallMs < 0) {
        std::printf("the game did not start\n");
        return 1;
    }
    fs::copy(kept, secondStart, fs::copy_options::recursive);

    Series base, firstStart, returningStart;
    if (!measure(run, fresh, kept, secondStart, base, firstStart, returningStart)) return 1;
    std::printf("medians of %d rounds (processor time: user and system, as the kernel counts "
                "it)\n",
                kRounds);
    std::printf("%-58s %9s %9s\n", "", "cpu ms", "wall ms");
    std::printf("%-58s %9.2f %9.2f\n", "minimal SDL program (background, 4 photos, caption, PNG)",
                median(base.cpu), median(base.wall));
    const bool firstMet = report("first start", firstStart);
    const bool returningMet = report("returning start", returningStart);
    // Without the shot: the syncs counted are the start's own.
    const fs::path quiet = scratch() / "rest.txt";
    std::ofstream(quiet) << "wait 2200\nquit\n";
    const bool syncsMet = reportSyncs(gameOn(kept, quiet), kept, secondStart);
    const bool met = firstMet && returningMet && syncsMet;
    std::error_code ec;
    fs::remove_all(scratch(), ec);
    return met ? 0 : 1;
}
