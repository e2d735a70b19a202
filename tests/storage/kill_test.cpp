// A child is killed at random moments while it rewrites a file over and over
// (the settings file, the rating counter, a date or cache file, a download,
// the help picture, the store). Each
// file must hold the old or the new content, never a mix; the next start
// finds no temporary file; and no write the child was told was done is lost.
#include "../platform/loopback_server.h"

#include "content/lang.h"
#include "platform/base/files.h"
#include "platform/net/http.h"
#include "platform/services/services.h"
#include "platform/stage/display.h"
#include "platform/store/kvstore.h"
#include "platform/window/backend.h"
#include "social/rating.h"
#include "storage/property_bag.h"
#include "storage/rules.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>
#include <random>
#include <thread>

namespace orv {
namespace {

namespace fs = std::filesystem;
using testing::LoopbackServer;

constexpr int kRounds = 12;
// Large enough that one write takes several system calls.
constexpr std::size_t kPadding = 96 * 1024;

// The content of version `k`: its number at both ends of a long run of its
// own letter, so a mix of two versions cannot pass for either.
std::string version(int k) {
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
int runAndKill(int first, std::mt19937& rng, const std::function<void(int)>& rewrite) {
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
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(5000, 60000)(rng)));
    ::kill(child, SIGKILL);
    int last = first - 1, got = 0;
    while (::read(fds[0], &got, sizeof got) == sizeof got) last = got;
    ::close(fds[0]);
    ::waitpid(child, nullptr, 0);
    return last;
}

// What the next start sees of the directory: a temporary file of the game's
// naming is removed; anything else still there is reported.
std::vector<std::string> leftoversAfterNextStart(const fs::path& dir, const std::vector<std::string>& expected) {
    (void)removeStaleTemporaries(dir);
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (std::find(expected.begin(), expected.end(), name) == expected.end()) left.push_back(name);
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
};

void PrintTo(const RewrittenFile& f, std::ostream* os) { *os << f.name; }

int versionOfPlain(const std::string& content) {
    const auto colon = content.find(':');
    if (colon == std::string::npos) return -1;
    const int k = std::atoi(content.substr(0, colon).c_str());
    return content == version(k) ? k : -1;
}

LoopbackServer& versionServer();

class KilledWhileRewriting : public ::testing::TestWithParam<RewrittenFile> {
protected:
    // Started before any fork, so the children's downloads find it running.
    static void SetUpTestSuite() { (void)versionServer(); }
};

TEST_P(KilledWhileRewriting, LeavesTheOldOrTheNewContentAndNoTemporaryFile) {
    const RewrittenFile& f = GetParam();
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
        EXPECT_EQ(leftoversAfterNextStart(dir.path, {f.file}), std::vector<std::string>{}) << "round " << round;
        held = now;
        next = std::max(last, now) + 1;
    }
    EXPECT_EQ(tally.lost, 0);
    EXPECT_GT(tally.acknowledged, 0) << "the kills came while writes were going on";
    std::cout << "[ kills ] " << f.name << ": " << tally.kills << " kills survived, " << tally.acknowledged
              << " acknowledged writes, " << tally.lost << " lost\n";
}

// A small server for the download case: /v/K answers version K.
LoopbackServer& versionServer() {
    static LoopbackServer* server = [] {
        auto* s = new LoopbackServer;
        s->routes().Get(R"(/v/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(version(std::stoi(req.matches[1].str())), "application/octet-stream");
        });
        s->start();
        return s;
    }();
    return *server;
}

void downloadVersion(const fs::path& dir, int k) {
    static std::unique_ptr<HttpService> http = makeNetworkHttpService();
    bool done = false;
    http->download(versionServer().url("/v/" + std::to_string(k)), "promo_1.png", dir,
                   [&done](const HttpResult& r) {
                       if (r.isError || r.status != 200) ::_exit(3);
                       done = true;
                   });
    while (!done) {
        http->poll();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, KilledWhileRewriting,
    ::testing::Values(
        RewrittenFile{"SettingsFile", "s.cfg",
                      [](const fs::path& dir, int k) {
                          static PropertyBag bag;
                          static bool loaded = false;
                          if (!loaded) {
                              bag.load(dir / "s.cfg");
                              loaded = true;
                          }
                          bag.setProperty("laststart", std::to_string(k));
                          bag.setProperty("padding", version(k));
                      },
                      [](const std::string& content) {
                          // "laststart=K\npadding=VERSION\n" in the bag's order; the
                          // padding written last, so it may run one ahead.
                          const auto a = content.find("laststart="), p = content.find("padding=");
                          if (a == std::string::npos) return 0;
                          const int k = std::atoi(content.c_str() + a + 10);
                          if (p == std::string::npos) return k == 1 ? 0 : -1;
                          const std::string pad = content.substr(p + 8, content.find('\n', p) - p - 8);
                          const int v = versionOfPlain(pad);
                          return v == k || v == k - 1 ? v : -1;
                      }},
        RewrittenFile{"RatingCounter", "r.cfg",
                      [](const fs::path& dir, int) {
                          // Each call counts one on from what the file holds.
                          static const bool ready = (useRecordingServices(), true);
                          static const std::shared_ptr<Group> layer = newGroup(nullptr);
                          static const Rules rules;
                          static Rating rating(dir, services(), rules, lang, *layer);
                          (void)ready;
                          rating.offerRating(0);
                      },
                      [](const std::string& content) {
                          const int k = std::atoi(content.c_str());
                          return content == std::to_string(k) ? k : -1;
                      }},
        RewrittenFile{"DateOrCacheFile", "pios.txt",
                      [](const fs::path& dir, int k) { (void)writeFileAtomic(dir / "pios.txt", version(k)); },
                      versionOfPlain},
        RewrittenFile{"DownloadedPicture", "promo_1.png", downloadVersion, versionOfPlain}),
    [](const auto& p) { return std::string(p.param.name); });

// The help picture is the same screen each time: every save must leave
// exactly the picture a whole save makes.
TEST(KilledWhileSaving, TheHelpPictureIsWholeOrAbsentAndNoTemporaryFileStays) {
    TempDir dir;
    const fs::path picture = dir.path / "OrvindaHelp.jpg";
    std::string error;
    std::string whole;
    {
        auto backend = createBackend({true, "kill"}, &error);
        ASSERT_TRUE(backend) << error;
        ASSERT_TRUE(backend->saveCapture(picture, 80));
        whole = readFile(picture).value_or("");
    }
    ASSERT_GT(whole.size(), 1000u);
    fs::remove(picture);
    std::mt19937 rng(99);
    Tally tally;
    int next = 1;
    for (int round = 0; round < kRounds; ++round) {
        const int last = runAndKill(next, rng, [&](int) {
            static std::unique_ptr<Backend> backend = createBackend({true, "kill"}, nullptr);
            if (!backend || !backend->saveCapture(picture, 80)) ::_exit(4);
        });
        ++tally.kills;
        tally.acknowledged += last - next + 1;
        const auto content = readFile(picture);
        if (content && *content != whole) ADD_FAILURE() << "round " << round << ": a part of a picture";
        if (!content && (last >= next || next > 1)) ++tally.lost;
        EXPECT_EQ(leftoversAfterNextStart(dir.path, {"OrvindaHelp.jpg"}), std::vector<std::string>{})
            << "round " << round;
        next = last + 1;
    }
    EXPECT_EQ(tally.lost, 0);
    EXPECT_GT(tally.acknowledged, 0);
    std::cout << "[ kills ] help picture: " << tally.kills << " kills survived, " << tally.acknowledged
              << " acknowledged writes, " << tally.lost << " lost\n";
}

TEST(KilledDuringPlay, TheStoreKeepsEveryAcknowledgedWrite) {
    TempDir dir;
    const std::string file = (dir.path / "orvinda.db").string();
    std::mt19937 rng(7);
    Tally tally;
    int next = 0;
    for (int round = 0; round < kRounds; ++round) {
        const int last = runAndKill(next, rng, [&](int k) {
            static std::unique_ptr<KeyValueStore> store = makeSqliteStore(file);
            KeyValueBox& box = store->open("snd");
            box.set("level" + std::to_string(k), std::to_string(k));
            box.set("current", std::to_string(k));
        });
        ++tally.kills;
        tally.acknowledged += last - next + 1;
        auto store = makeSqliteStore(file);
        KeyValueBox& box = store->open("snd");
        for (int k = 0; k <= last; ++k)
            if (box.get("level" + std::to_string(k)) != std::to_string(k)) ++tally.lost;
        if (last >= 0) {
            ASSERT_TRUE(box.get("current"));
            EXPECT_GE(std::stoi(*box.get("current")), last);
        }
        EXPECT_TRUE(store->keepsWrites());
        next = std::max(last + 1, next);
        if (auto current = box.get("current")) next = std::max(next, std::stoi(*current) + 1);
    }
    EXPECT_EQ(tally.lost, 0);
    std::cout << "[ kills ] store: " << tally.kills << " kills survived, " << tally.acknowledged
              << " acknowledged writes, " << tally.lost << " lost\n";
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir.path)) left.push_back(e.path().filename().string());
    for (const auto& name : left) EXPECT_EQ(name.find("corrupt"), std::string::npos) << name;
}

} // namespace
} // namespace orv
