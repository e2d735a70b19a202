// Process start to the main menu fully shown (after its entrance), a shot of
// it and exit, headless, against a minimal SDL program started the same way
// that draws the same kind of frame: the game's background, four real puzzle
// photos and a caption, written with the game's own PNG writer settings.
// Runs alternate in rounds; prints both times, the ratio and its spread
// (goal: at most 2).
#include "platform/stage/sdl/png_writer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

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

double msOf(const std::vector<std::string>& args) {
    const auto t0 = std::chrono::steady_clock::now();
    if (!runProcess(args)) return -1;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::string(argv[1]) == "--baseline-child") return baselineChild(argc, argv);
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const fs::path script = scratch() / "main_menu.txt";
    // The splash fades and the menu comes in: by then it stands still.
    std::ofstream(script) << "wait 2200\nshot " << (scratch() / "game.png").string() << "\nquit\n";
    const fs::path data = scratch() / "data";
    const std::vector<std::string> game = {ORVINDA_BINARY,  "--headless",          "--script",
                                           script.string(), "--data-dir",          data.string(),
                                           "--resources",   ORVINDA_TEST_RESOURCES};
    std::vector<std::string> baseline = {selfPath(), "--baseline-child", fontFile()};
    for (const auto& p : pictures())
        baseline.push_back(p.string());
    baseline.push_back((scratch() / "baseline.png").string());

    constexpr int kRounds = 15;
    double gameMs = 0, baseMs = 0, lo = 1e9, hi = 0;
    for (int r = 0; r < kRounds; ++r) {
        fs::remove_all(data);
        const double b = msOf(baseline), g = msOf(game);
        if (b < 0 || g < 0) {
            std::printf("a run failed (baseline %.1f, game %.1f)\n", b, g);
            return 1;
        }
        baseMs += b;
        gameMs += g;
        lo = std::min(lo, g / b);
        hi = std::max(hi, g / b);
    }
    baseMs /= kRounds;
    gameMs /= kRounds;
    std::printf("minimal SDL program (background, 4 photos, caption, PNG): %8.2f ms\n", baseMs);
    std::printf("start to the main menu fully shown, shot, exit:          %8.2f ms\n", gameMs);
    std::printf("ratio: %.2f (spread %.2f-%.2f over %d rounds; goal: at most 2)\n", gameMs / baseMs,
                lo, hi, kRounds);
    std::error_code ec;
    fs::remove_all(scratch(), ec);
    return gameMs / baseMs <= 2.0 ? 0 : 1;
}
