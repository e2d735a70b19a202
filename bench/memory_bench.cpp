// Resident memory of the headless game playing every word with a shot of
// each screen (question and win panel) and a trace file: the peak against
// the resident memory once the first question is shown (goal: at most 1.5).
// The game is driven through its script pipe the way a tool would drive it.
#include <nlohmann/json.hpp>

#include <signal.h>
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

// The game with its script on a pipe; each command's output is read back.
class Game {
public:
    explicit Game(const std::vector<std::string>& args) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, in[0], 0);
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
        posix_spawn_file_actions_addclose(&fa, in[1]);
        posix_spawn_file_actions_addclose(&fa, out[0]);
        std::vector<char*> argv;
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &fa, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&fa);
        close(in[0]);
        close(out[1]);
        to_ = fdopen(in[1], "w");
        from_ = fdopen(out[0], "r");
    }
    ~Game() {
        if (to_) fclose(to_);
        if (from_) fclose(from_);
        if (pid_ > 0) {
            int status = 0;
            waitpid(pid_, &status, 0);
        }
    }
    [[nodiscard]] bool running() const { return pid_ > 0 && to_ && from_; }
    void send(const std::string& line) { std::fprintf(to_, "%s\n", line.c_str()); }
    // Everything sent so far has been carried out once the dump is back.
    std::string sync() {
        send("dump");
        std::fflush(to_);
        std::string line;
        char buf[65536];
        while (std::fgets(buf, sizeof buf, from_)) {
            line += buf;
            if (!line.empty() && line.back() == '\n') break;
        }
        return line;
    }
    // A field of /proc/PID/status in kB ("VmRSS", "VmHWM").
    [[nodiscard]] long statusKb(const std::string& field) const {
        std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
        std::string line;
        while (std::getline(in, line))
            if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
        return -1;
    }
    void quit() {
        send("quit");
        std::fflush(to_);
    }

private:
    pid_t pid_ = -1;
    FILE* to_ = nullptr;
    FILE* from_ = nullptr;
};

// The English words in playing order, spaces dropped (they need no tile).
std::vector<std::string> words(const fs::path& resources) {
    std::vector<std::string> out;
    try {
        const auto master = nlohmann::json::parse(std::ifstream(resources / "content/master.json"));
        const auto names =
            nlohmann::json::parse(std::ifstream(resources / "content/names/en.json"));
        for (const auto& key : master.at("arcade")) {
            std::string w = names.at(key.get<std::string>()).at("word").get<std::string>();
            std::erase(w, ' ');
            out.push_back(w);
        }
    } catch (const std::exception& e) {
        std::printf("cannot read the words: %s\n", e.what());
    }
    return out;
}

// The level number the screen shows, from a scene dump ("" when none).
std::string levelShown(const std::string& dump) {
    std::string found;
    const auto walk = [&found](const auto& self, const nlohmann::json& o) -> void {
        if (o.value("name", "") == "levelNumber" && o.contains("text"))
            found = o["text"].get<std::string>();
        for (const auto& c : o.value("children", nlohmann::json::array()))
            self(self, c);
    };
    try {
        walk(walk, nlohmann::json::parse(dump));
    } catch (const std::exception&) {
    }
    return found;
}

} // namespace

int main(int argc, char** argv) {
    const fs::path resources = ORVINDA_TEST_RESOURCES;
    const auto all = words(resources);
    const size_t count =
        argc >= 2 ? std::min(all.size(), static_cast<size_t>(std::atoi(argv[1]))) : all.size();
    if (count == 0) return 1;
    const fs::path dir = fs::temp_directory_path() / ("orv_mem_" + std::to_string(getpid()));
    fs::create_directories(dir / "data");
    const auto t0 = std::chrono::steady_clock::now();
    long firstKb = -1, peakKb = -1, lastKb = -1;
    std::string reached;
    {
        Game game({ORVINDA_BINARY, "--headless", "--script", "-", "--data-dir",
                   (dir / "data").string(), "--resources", resources.string(), "--trace",
                   (dir / "trace.jsonl").string()});
        if (!game.running()) return 1;
        const std::string qShot = "shot " + (dir / "question.png").string();
        const std::string wShot = "shot " + (dir / "win.png").string();
        game.send("wait 1500");
        game.send("tap 160 145"); // play
        game.send("wait 1500");
        for (int i = 0; i < 5; ++i) { // the first game's tutorial, slide by slide
            game.send("tap 160 300");
            game.send("wait 300");
        }
        game.send("wait 600");
        for (size_t i = 0; i < count; ++i) {
            game.send(qShot);
            if (i == 0) {
                game.sync();
                firstKb = game.statusKb("VmRSS");
            }
            game.send("key " + all[i]);
            game.send("wait 3600");
            game.send(wShot);
            game.send("tap 160 500"); // next word
            game.send("wait 700");
            if (i % 20 == 19) {
                game.sync();
                if (std::getenv("ORVINDA_BENCH_VERBOSE"))
                    std::printf("word %zu: %.1f MB\n", i + 1,
                                static_cast<double>(game.statusKb("VmRSS")) / 1024.0);
            } // keep the pipe from filling up
        }
        reached = levelShown(game.sync());
        peakKb = game.statusKb("VmHWM");
        lastKb = game.statusKb("VmRSS");
        game.quit();
    }
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::error_code ec;
    fs::remove_all(dir, ec);
    const double ratio =
        firstKb > 0 ? static_cast<double>(peakKb) / static_cast<double>(firstKb) : 0;
    std::printf("memory over %zu words with a shot per screen (%.0f s): first question %.1f MB, at "
                "the end %.1f MB, "
                "peak %.1f MB\n",
                count, s, static_cast<double>(firstKb) / 1024.0,
                static_cast<double>(lastKb) / 1024.0, static_cast<double>(peakKb) / 1024.0);
    std::printf("level shown after the last word: %s\n",
                reached.empty() ? "none" : reached.c_str());
    std::printf("peak / first question: %.2f (goal <= 1.5)\n", ratio);
    return ratio > 0 && ratio <= 1.5 ? 0 : 1;
}
