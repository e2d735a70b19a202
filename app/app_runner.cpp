#include "app/app_runner.h"

#include "app/app_dirs.h"
#include "app/command_line.h"
#include "app/content_tool_command.h"
#include "app/desktop_services.h"
#include "app/script_driver.h"
#include "content/content_tools.h"
#include "platform/audio/audio.h"
#include "platform/base/quote.h"
#include "platform/base/trace.h"
#include "platform/engine/engine.h"
#include "platform/services/services.h"
#include "platform/system/launch.h"
#include "platform/window/backend.h"
#include "startup/game.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <thread>

#ifndef ORVINDA_VERSION
#define ORVINDA_VERSION "0.0.0"
#endif

namespace orv {

namespace {

// The device the game believes it runs on, from --device and --platform.
DeviceProfile chooseDevice(const LaunchOptions& o) {
    DeviceProfile profile;
    const std::string name =
        o.device ? *o.device : (o.platform == "android" ? "android-phone" : "iphone5");
    (void)deviceProfileByName(name, profile); // checked by the command line
    if (o.platform) profile.platformName = *o.platform == "android" ? "Android" : "iPhone OS";
    profile.environment = o.simulator ? "simulator" : "device";
    return profile;
}

// Trace lines go to the file as they happen, so a reader can follow along.
// A write that fails (a full disk, /dev/full) is reported once, and the run
// ends with a failure code rather than with a trace that silently stops.
class TraceFile final : TraceSink {
public:
    explicit TraceFile(Trace& trace) : trace_(trace) {}
    bool open(const std::string& path) {
        out_.open(path, std::ios::trunc);
        if (!out_) return false;
        path_ = path;
        trace_.setSink(this);
        return true;
    }
    // Whether every line so far reached the file.
    [[nodiscard]] bool ok() const { return !failed_; }
    ~TraceFile() {
        if (out_.is_open()) trace_.setSink(nullptr);
    }
    TraceFile(const TraceFile&) = delete;
    TraceFile& operator=(const TraceFile&) = delete;

private:
    void traceLine(const nlohmann::json& line) override {
        if (failed_) return;
        out_ << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n'
             << std::flush;
        if (!out_) {
            failed_ = true;
            std::cerr << "orvinda: cannot write the trace file " << quoteInput(path_) << std::endl;
        }
    }

    Trace& trace_;
    std::ofstream out_;
    std::string path_;
    bool failed_ = false;
};

// How long the window may sleep after a frame that changed nothing: until a
// timer is due or a transition moves, or input comes. Frame hooks (network
// completions, finished sounds) are still run a few times a second.
double idleSleepMs(Engine& engine) {
    constexpr double kHookPollMs = 100;
    return std::min(engine.msUntilNextWork(), kHookPollMs);
}

// A run's trace lines go to their file (or nowhere) as they happen; holding
// them all as well would grow with every action of a long run.
class TraceLinesNotKept {
public:
    TraceLinesNotKept() { trace().setKeepLines(false); }
    ~TraceLinesNotKept() { trace().setKeepLines(true); }
    TraceLinesNotKept(const TraceLinesNotKept&) = delete;
    TraceLinesNotKept& operator=(const TraceLinesNotKept&) = delete;
};

// Real time at 60 frames a second while anything moves; vsync paces the
// frames where it is on, the sleep where it is not. A still screen is not
// drawn again, and the loop sleeps until something is to happen.
void runWindow(Engine& engine, Backend& backend) {
    using Clock = std::chrono::steady_clock;
    const auto frame =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 60));
    auto next = Clock::now();
    double last = engine.clock.now();
    while (backend.pumpEvents()) {
        const double now = engine.clock.now();
        engine.advanceFrame(now - last);
        last = now;
        const auto drawnBefore = backend.stats().framesDrawn;
        backend.drawFrame();
        if (backend.stats().framesDrawn == drawnBefore) {
            if (const double idle = idleSleepMs(engine); idle > 1000.0 / 60) {
                backend.waitForInput(idle);
                next = Clock::now();
                continue;
            }
        }
        next += frame;
        const auto t = Clock::now();
        if (next > t)
            std::this_thread::sleep_until(next);
        else if (t - next > 4 * frame)
            next = t; // fell far behind (a stall): don't rush to catch up
    }
}

int runScript(Engine& engine, Backend& backend, const std::string& script) {
    ScriptDriver driver(engine, &backend, std::cout, std::cerr);
    if (script == "-") return driver.run(std::cin);
    std::error_code ec;
    std::ifstream in(script);
    // A directory opens as a stream that reads nothing: refuse it by name.
    if (!in || std::filesystem::is_directory(script, ec)) {
        std::cerr << "orvinda: cannot read the script " << quoteInput(script) << std::endl;
        return 2;
    }
    const int code = driver.run(in);
    if (in.bad()) {
        std::cerr << "orvinda: reading the script " << quoteInput(script) << " failed" << std::endl;
        return code == 0 ? 2 : code;
    }
    return code;
}

// Errors, --help and --version end the run before anything is built.
std::optional<int> answerWithoutRunning(const CommandLine& cl) {
    if (!cl.error.empty()) {
        // Input in the error is quoted.
        std::cerr << "orvinda: " << cl.error << "; see orvinda --help" << std::endl;
        return 2;
    }
    if (cl.help) {
        std::cout << usageText();
        return 0;
    }
    if (cl.version) {
        std::cout << "orvinda " << ORVINDA_VERSION << std::endl;
        return 0;
    }
    return std::nullopt;
}

// The directories, the device and the clock of the engine in use. Nothing
// when all is set, else the exit code.
std::optional<int> preparePlatform(const LaunchOptions& o, const TemporaryDirectory& temporary) {
    setLaunchOptions(o);
    if (temporary.path().empty()) {
        std::cerr << "orvinda: cannot make a temporary directory" << std::endl;
        return 1;
    }
    const Directories dirs = chooseDirectories(o, temporary.path());
    // Before any window opens: a player whose progress cannot be kept is told so.
    if (const std::string problem = prepareDataDirectory(dirs.documents); !problem.empty()) {
        std::cerr << "orvinda: " << problem
                  << "; name a folder that can be made with --data-dir DIR" << std::endl;
        return 1;
    }
    setDirectories(dirs);
    // What killed runs left behind: their temporary directories and half
    // written files of the game's own naming.
    (void)removeStaleRunDirectories();
    (void)removeStaleTemporaries(directories().documents);
    (void)removeFilesOlderThan(directories().cache, kCacheKeepSeconds);
    setDeviceProfile(chooseDevice(o));
    setRealTimeClock(!o.headless);
    if (o.headless && o.epoch) setEpochSeconds(*o.epoch);
    return std::nullopt;
}

std::unique_ptr<Backend> openBackend(Engine& engine, const LaunchOptions& o) {
    std::string error;
    BackendOptions window{o.headless, "Orvinda"};
    if (!o.headless) {
        window.fullscreen = o.fullscreen;
        window.icon = pathFor("images/app_icon.png");
        window.windowState = windowStateFile();
        (void)removeStaleTemporaries(window.windowState.parent_path());
    }
    std::unique_ptr<Backend> backend = createBackend(engine, window, &error);
    if (!backend) std::cerr << "orvinda: " << error << std::endl;
    return backend;
}

// The window talks to the desktop (browser, mail, network); a headless run
// records what the game asks for instead, so scripts never launch programs.
void chooseServices(const LaunchOptions& o) {
    if (o.headless) {
        useRecordingServices();
        // The desktop's device token, so a script can watch the registration
        // reach a loopback push service.
        if (const char* token = std::getenv("ORVINDA_PUSH_TOKEN"); token && *token)
            services().push->setDeviceToken(std::string(token));
    } else {
        useDesktopServices();
    }
}

// The game from its start to its end: a content tool, the window or the
// script; the exit code.
int playGame(Engine& engine, Backend& backend, const LaunchOptions& o) {
    const Game game(engine, o);
    if (!game.started()) {
        std::cerr << "orvinda: cannot start: " << game.error() << std::endl;
        return 1;
    }
    StreamConsole toolConsole(std::cout);
    if (o.contentTool) {
        // A report tool ends the run once its report is out.
        if (auto toolExit =
                runContentTool(game, *o.contentTool, o.contentToolArgs, toolConsole, std::cerr))
            return *toolExit;
    }
    if (!o.headless) {
        runWindow(engine, backend);
    } else if (o.script) {
        return runScript(engine, backend, *o.script);
    }
    return 0;
}

} // namespace

int runApp(const std::vector<std::string>& args) {
    const CommandLine cl = parseCommandLine(args);
    if (auto answered = answerWithoutRunning(cl)) return *answered;
    const LaunchOptions& o = cl.options;

    // Everything the run stands on, in use on this thread for the whole run;
    // the backend, the services and the game are wired to it below and go
    // before it.
    Engine engine;
    const Engine::Use inUse(engine);
    TemporaryDirectory temporary;
    if (auto failed = preparePlatform(o, temporary)) return *failed;

    TraceLinesNotKept notKept;
    TraceFile traceFile(engine.trace);
    if (o.tracePath && !traceFile.open(*o.tracePath)) {
        std::cerr << "orvinda: cannot write the trace file " << quoteInput(*o.tracePath)
                  << std::endl;
        return 1;
    }
    std::unique_ptr<Backend> backend = openBackend(engine, o);
    if (!backend) return 1;
    chooseServices(o);

    int code = playGame(engine, *backend, o);
    if (code == 0 && !traceFile.ok()) code = 1;
    stopSound();
    shutdownServices();
    backend.reset();
    return code;
}

} // namespace orv
