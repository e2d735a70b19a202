// CPU used by the game's window while it shows a still screen (the main menu
// after its entrance), over 10 s, against a plain event-driven SDL program
// showing one picture in a window of the same size. Needs a display
// (DISPLAY, e.g. Xvfb); without one it says so and measures nothing.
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

// Per cent of one core used over `seconds`, after `settle` seconds.
double idleCpu(const std::vector<std::string>& args, double settle, double seconds) {
    const pid_t pid = spawn(args);
    if (pid <= 0) return -1;
    std::this_thread::sleep_for(std::chrono::duration<double>(settle));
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

} // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::string(argv[1]) == "--baseline-child") return baselineChild();
    if (!std::getenv("DISPLAY")) {
        std::printf("idle CPU: no display (set DISPLAY, e.g. to an Xvfb), nothing measured\n");
        return 0;
    }
    const fs::path data = fs::temp_directory_path() / ("orv_idle_" + std::to_string(getpid()));
    fs::create_directories(data);
    const double seconds = argc >= 2 ? std::atof(argv[1]) : 10.0;
    const double base =
        idleCpu({fs::read_symlink("/proc/self/exe").string(), "--baseline-child"}, 1.0, seconds);
    const double game = idleCpu(
        {ORVINDA_BINARY, "--data-dir", data.string(), "--resources", ORVINDA_TEST_RESOURCES}, 4.0,
        seconds);
    std::error_code ec;
    fs::remove_all(data, ec);
    std::printf("idle CPU over %.0f s, %% of one core: plain event-driven SDL window %.2f, game's "
                "main menu %.2f "
                "(goal: under 2)\n",
                seconds, base, game);
    return game >= 0 && game < 2.0 ? 0 : 1;
}
