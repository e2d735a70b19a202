// Process start to the main menu's first frame, headless, against a minimal
// SDL program started the same way that opens a font, loads four pictures
// and draws one frame. Both write their frame as a PNG, so the comparison is
// fair. Prints both times and the ratio (goal: under 3, start-up under 100 ms).
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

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

// Runs a program to its end; false when it could not start or failed.
bool runProcess(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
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

// Four pictures of the resources for the baseline to load.
std::vector<fs::path> fourPictures() {
    std::vector<fs::path> out;
    const fs::path res = ORVINDA_TEST_RESOURCES;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(res, ec);
         it != fs::recursive_directory_iterator() && out.size() < 4; it.increment(ec)) {
        const auto ext = it->path().extension();
        if (ext == ".png" || ext == ".jpg") out.push_back(it->path());
    }
    return out;
}

// The baseline program (this binary run with --baseline-child).
int baselineChild(int argc, char** argv) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) return 1;
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 640, 1136, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    TTF_Font* font = TTF_OpenFont(argv[2], 48);
    SDL_SetRenderDrawColor(renderer, 240, 240, 240, 255);
    SDL_RenderClear(renderer);
    for (int i = 3; i < argc - 1; ++i) {
        if (SDL_Surface* s = IMG_Load(argv[i])) {
            SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, s);
            SDL_Rect r{20 + (i - 3) % 2 * 310, 200 + (i - 3) / 2 * 310, 300, 300};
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
    IMG_SavePNG(target, argv[argc - 1]);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
    IMG_Quit();
    TTF_Quit();
    SDL_Quit();
    return 0;
}

std::string selfPath() {
    return fs::read_symlink("/proc/self/exe").string();
}

double g_gameMs = 0, g_baselineMs = 0;

template <class F> void timeRuns(benchmark::State& state, double& meanMs, F run) {
    double total = 0;
    int n = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        if (!run()) {
            state.SkipWithError("the program failed");
            return;
        }
        const std::chrono::duration<double, std::milli> d = std::chrono::steady_clock::now() - t0;
        state.SetIterationTime(d.count() / 1000.0);
        total += d.count();
        ++n;
    }
    if (n) meanMs = total / n;
}

void BM_GameStartToMainMenu(benchmark::State& state) {
    const fs::path script = scratch() / "first_frame.txt";
    std::ofstream(script) << "wait 17\nshot " << (scratch() / "game.png").string() << "\nquit\n";
    timeRuns(state, g_gameMs, [&] {
        const fs::path data = scratch() / "data";
        fs::remove_all(data);
        return runProcess({ORVINDA_BINARY, "--headless", "--script", script.string(), "--data-dir",
                           data.string(), "--resources", ORVINDA_TEST_RESOURCES});
    });
}

void BM_MinimalSdlProgram(benchmark::State& state) {
    std::vector<std::string> args = {selfPath(), "--baseline-child", fontFile()};
    for (const auto& p : fourPictures())
        args.push_back(p.string());
    args.push_back((scratch() / "baseline.png").string());
    timeRuns(state, g_baselineMs, [&] { return runProcess(args); });
}

BENCHMARK(BM_MinimalSdlProgram)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameStartToMainMenu)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::string(argv[1]) == "--baseline-child") return baselineChild(argc, argv);
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nminimal SDL program:        %8.2f ms\n", g_baselineMs);
    std::printf("start-up to the main menu:  %8.2f ms\n", g_gameMs);
    if (g_baselineMs > 0)
        std::printf("ratio:                      %8.2f (goal: under 3)\n", g_gameMs / g_baselineMs);
    std::error_code ec;
    fs::remove_all(scratch(), ec);
    return 0;
}
