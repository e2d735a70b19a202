#pragma once
// Kills a child at random moments while it rewrites a file over and over:
// the file must hold the old or the new content, never a mix; the next
// start finds no temporary file; and no write the child was told was done
// is lost. A test file instantiates KilledWhileRewriting with its files.
#include "platform/base/files.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace orv::testing {

namespace fs = std::filesystem;
inline constexpr int kRounds = 12;
// Large enough that one write takes several system calls.
inline constexpr std::size_t kPadding = 96 * 1024;

// The content of version `k`: its number at both ends of a long run of its
// own letter, so a mix of two versions cannot pass for either.
inline std::string version(int k) {
    const std::string tag = std::to_string(k);
    return tag + ":" + std::string(kPadding, static_cast<char>('a' + k % 26)) + ":" + tag;
}

struct TempDir {
    fs::path path;
    TempDir() {
        char tmpl[] = "/tmp/orv-kill-XXXXXX";
        path = ::mkdtemp(tmpl);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

struct Tally {
    int kills = 0;
    int acknowledged = 0; // writes reported done before the kill, over all rounds
    int lost = 0;
};

// Forks a child that runs `rewrite(k)` for k = first, first+1, ... and
// reports each k done down a pipe; kills it after a random few
// milliseconds. Returns the last k reported (first - 1 when none was).
inline int runAndKill(int first, std::mt19937& rng, const std::function<void(int)>& rewrite) {
    int fds[2];
    if (::pipe(fds) != 0) return first - 1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        for (int k = first;; ++k) {
            rewrite(k);
            if (::write(fds[1], &k, sizeof k) != sizeof k) ::_exit(1);
        }
    }
    ::close(fds[1]);
    std::this_thread::sleep_for(
        std::chrono::microseconds(std::uniform_int_distribution<int>(5000, 60000)(rng)));
    ::kill(child, SIGKILL);
    int last = first - 1, got = 0;
    while (::read(fds[0], &got, sizeof got) == sizeof got)
        last = got;
    ::close(fds[0]);
    ::waitpid(child, nullptr, 0);
    return last;
}

// What the next start sees of the directory: a temporary file of the game's
// naming is removed; anything else still there is reported.
inline std::vector<std::string> leftoversAfterNextStart(const fs::path& dir,
                                                        const std::vector<std::string>& expected) {
    (void)removeStaleTemporaries(dir);
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (std::find(expected.begin(), expected.end(), name) == expected.end())
            left.push_back(name);
    }
    return left;
}

struct RewrittenFile {
    const char* name;
    const char* file;
    // Rewrites `file` in `dir` with version k.
    std::function<void(const fs::path& dir, int k)> rewrite;
    // The version the file holds now, from its content; -1 for a mix.
    std::function<int(const std::string& content)> versionOf;
    // Run once before any fork: what the children talk to (a loopback
    // server) must be running in the parent.
    std::function<void()> beforeForking = {};
};

inline void PrintTo(const RewrittenFile& f, std::ostream* os) {
    *os << f.name;
}

inline int versionOfPlain(const std::string& content) {
    const auto colon = content.find(':');
    if (colon == std::string::npos) return -1;
    const int k = std::atoi(content.substr(0, colon).c_str());
    return content == version(k) ? k : -1;
}

class KilledWhileRewriting : public ::testing::TestWithParam<RewrittenFile> {};

TEST_P(KilledWhileRewriting, LeavesTheOldOrTheNewContentAndNoTemporaryFile) {
    const RewrittenFile& f = GetParam();
    if (f.beforeForking) f.beforeForking();
    TempDir dir;
    std::mt19937 rng(20240601);
    Tally tally;
    int next = 1, held = 0;
    for (int round = 0; round < kRounds; ++round) {
        const int last = runAndKill(next, rng, [&](int k) { f.rewrite(dir.path, k); });
        ++tally.kills;
        tally.acknowledged += last - next + 1;
        const auto content = readFile(dir.path / f.file);
        const int now = content ? f.versionOf(*content) : 0;
        // The last version reported, or the one being written when the kill came.
        const int before = last >= next ? last : held;
        EXPECT_TRUE(now == before || now == before + 1 || (last < next && now == next))
            << "round " << round << ": holds " << now << ", last done " << before;
        if (now < before) ++tally.lost;
        EXPECT_EQ(leftoversAfterNextStart(dir.path, {f.file}), std::vector<std::string>{})
            << "round " << round;
        held = now;
        next = std::max(last, now) + 1;
    }
    EXPECT_EQ(tally.lost, 0);
    EXPECT_GT(tally.acknowledged, 0) << "the kills came while writes were going on";
    std::cout << "[ kills ] " << f.name << ": " << tally.kills << " kills survived, "
              << tally.acknowledged << " acknowledged writes, " << tally.lost << " lost\n";
}

} // namespace orv::testing
