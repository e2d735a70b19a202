// The built program, killed or quit between solving a bonus level and its
// win panel (and while the panel comes in): the level and its bonus are kept
// together, paid once.
#include "platform/store/kvstore.h"
#include "setup/rules.h"
#include "storage/db.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace orv {
namespace {

namespace fs = std::filesystem;

struct English final : LanguageSource {
    [[nodiscard]] std::string currentLanguage() const override { return "en"; }
};

struct Progress {
    int score = 0, completed = 0, reveals = 0, bombs = 0;
};

// Opens the game store the program keeps in `data`, as the program does.
template <class F> void withStore(const fs::path& data, F&& use) {
    auto store = makeSqliteStore((data / "orvinda.db").string());
    Rules rules; // the box's name; the counters are there already
    English english;
    Db db;
    db.open(rules, *store, english);
    use(db);
    db.close();
}

Progress progressIn(const fs::path& data) {
    Progress p;
    withStore(data, [&](Db& db) {
        p = {db.getScore("arcade"), db.getCompletedScore("arcade"), db.getReveals(), db.getBombs()};
    });
    return p;
}

// The English word number `n` of "arcade", from the resources the program reads.
std::string englishWord(int n) {
    const fs::path res = ORVINDA_TEST_RESOURCES;
    const auto master = nlohmann::json::parse(std::ifstream(res / "content/master.json"));
    const auto names = nlohmann::json::parse(std::ifstream(res / "content/names/en.json"));
    return names[master["arcade"][n - 1].get<std::string>()]["word"].get<std::string>();
}

// The program on a script fed line by line through a pipe, its output read
// back line by line.
class Program {
public:
    explicit Program(const fs::path& data) {
        int in[2], out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            const std::string err = (data.parent_path() / "stderr").string();
            if (std::FILE* f = std::fopen(err.c_str(), "a")) ::dup2(::fileno(f), 2);
            ::close(in[1]);
            ::close(out[0]);
            const std::string dir = data.string();
            ::execl(ORVINDA_BINARY, ORVINDA_BINARY, "--data-dir", dir.c_str(), "--headless",
                    "--epoch", "1700000000", "--script", "-", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        toChild_ = ::fdopen(in[1], "w");
        fromChild_ = ::fdopen(out[0], "r");
    }
    ~Program() {
        if (toChild_) std::fclose(toChild_);
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (fromChild_) std::fclose(fromChild_);
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    void send(const std::string& lines) {
        std::fputs(lines.c_str(), toChild_);
        std::fflush(toChild_);
    }
    // One line of output (a dump), once every command before it is done.
    std::string line() {
        std::string out;
        for (int c; (c = std::fgetc(fromChild_)) != EOF && c != '\n';)
            out += static_cast<char>(c);
        return out;
    }
    // Ends it the hard way or lets it quit; its exit status, -1 when killed.
    int kill() { return finish(SIGKILL); }
    int waitForExit() { return finish(0); }

private:
    int finish(int signal) {
        if (signal) ::kill(pid_, signal);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    pid_t pid_ = -1;
    std::FILE* toChild_ = nullptr;
    std::FILE* fromChild_ = nullptr;
};

class BonusKill : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/orv-bonus-kill-XXXXXX";
        dir = ::mkdtemp(tmpl);
        data = dir / "data";
    }
    void TearDown() override { fs::remove_all(dir); }

    // A data folder whose player is about to play word `word`, tutorial seen.
    void startAt(int word) {
        fs::remove_all(data);
        {
            Program first(data); // the starting counters, as a first start writes them
            first.send("wait 100\nquit\n");
            ASSERT_EQ(first.waitForExit(), 0);
        }
        withStore(data, [&](Db& db) {
            db.updateScore("arcade", word, true);
            db.updateCompletedScore("arcade", word, true);
            db.unlock("first_play");
        });
    }

    fs::path dir, data;
};

TEST_F(BonusKill, ALevelBonusIsKeptWhateverEndsTheRunBeforeOrDuringItsPanel) {
    struct Case {
        const char* name;
        const char* moreWait; // after the solve, before the ending
        bool kill;
        bool panelUp; // the dump before the ending shows the panel
    };
    // The panel of a 4-letter word comes 560 ms after the solve; its bonus
    // area pops in 1200 ms after that.
    const Case cases[] = {
        {"KilledBeforeThePanel", "wait 100\n", true, false},
        {"QuitBeforeThePanel", "wait 100\n", false, false},
        {"KilledWhileThePanelComesIn", "wait 800\n", true, true},
        {"QuitWhileThePanelComesIn", "wait 800\n", false, true},
    };
    const std::string word = englishWord(10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startAt(10);
        const Progress before = progressIn(data);
        ASSERT_EQ(before.score, 10);
        {
            Program run(data);
            run.send("wait 700\nkey Return\nwait 700\nkey " + word + "\n" + c.moreWait + "dump\n");
            const std::string tree = run.line();
            ASSERT_FALSE(tree.empty()) << "no dump";
            EXPECT_EQ(tree.find("\"winGroup\"") != std::string::npos, c.panelUp);
            if (c.kill) {
                EXPECT_EQ(run.kill(), -1);
            } else {
                run.send("quit\n");
                EXPECT_EQ(run.waitForExit(), 0);
            }
        }
        const Progress after = progressIn(data);
        EXPECT_EQ(after.score, 11);
        EXPECT_EQ(after.completed, 11);
        EXPECT_EQ(after.reveals, before.reveals + 1) << "word 10 pays one reveal and one bomb";
        EXPECT_EQ(after.bombs, before.bombs + 1);
    }
}

} // namespace
} // namespace orv
