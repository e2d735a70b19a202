// A child is killed at random moments while it rewrites a file over and over
// (the settings file, a date or cache file, a download, the help picture,
// the store). Each file must hold the old or the new content, never a mix;
// the next start finds no temporary file; no write the child was told was
// done is lost; and records written together (a level and its bonus) are
// never split. tests/app/bonus_kill_test.cpp kills the game itself between
// solving a bonus level and its panel.
#include "tests/platform/kill_harness.h"
#include "tests/platform/loopback_server.h"

#include "platform/base/files.h"
#include "platform/engine/engine.h"
#include "platform/net/http.h"
#include "platform/store/kvstore.h"
#include "platform/window/backend.h"
#include "setup/rules.h"
#include "storage/property_bag.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <random>
#include <thread>

namespace orv {
namespace {

namespace fs = std::filesystem;
using namespace orv::testing;

// A small server for the download case: /v/K answers version K.
LoopbackServer& versionServer() {
    static LoopbackServer* server = [] {
        auto* s = new LoopbackServer;
        s->routes().Get(R"(/v/(\d+))", [](const http::Request& req, http::Response& res) {
            res.set_content(version(std::stoi(req.matches[1])), "application/octet-stream");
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
    ::testing::Values(RewrittenFile{"SettingsFile", "s.cfg",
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
                                        const auto a = content.find("laststart="),
                                                   p = content.find("padding=");
                                        if (a == std::string::npos) return 0;
                                        const int k = std::atoi(content.c_str() + a + 10);
                                        if (p == std::string::npos) return k == 1 ? 0 : -1;
                                        const std::string pad =
                                            content.substr(p + 8, content.find('\n', p) - p - 8);
                                        const int v = versionOfPlain(pad);
                                        return v == k || v == k - 1 ? v : -1;
                                    }},
                      RewrittenFile{"DateOrCacheFile", "pios.txt",
                                    [](const fs::path& dir, int k) {
                                        (void)writeFileAtomic(dir / "pios.txt", version(k));
                                    },
                                    versionOfPlain},
                      RewrittenFile{"DownloadedPicture", "promo_1.png", downloadVersion,
                                    versionOfPlain, [] { (void)versionServer(); }}),
    [](const auto& p) { return std::string(p.param.name); });

// The help picture is the same screen each time: every save must leave
// exactly the picture a whole save makes.
TEST(KilledWhileSaving, TheHelpPictureIsWholeOrAbsentAndNoTemporaryFileStays) {
    TempDir dir;
    const fs::path picture = dir.path / "OrvindaHelp.jpg";
    std::string error;
    std::string whole;
    {
        Engine engine;
        const Engine::Use inUse(engine);
        auto backend = createBackend(engine, {true, "kill"}, &error);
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
            static Engine engine;
            static const Engine::Use inUse(engine);
            static std::unique_ptr<Backend> backend =
                createBackend(engine, {true, "kill"}, nullptr);
            if (!backend || !backend->saveCapture(picture, 80)) ::_exit(4);
        });
        ++tally.kills;
        tally.acknowledged += last - next + 1;
        const auto content = readFile(picture);
        if (content && *content != whole)
            ADD_FAILURE() << "round " << round << ": a part of a picture";
        if (!content && (last >= next || next > 1)) ++tally.lost;
        EXPECT_EQ(leftoversAfterNextStart(dir.path, {"OrvindaHelp.jpg"}),
                  std::vector<std::string>{})
            << "round " << round;
        next = last + 1;
    }
    EXPECT_EQ(tally.lost, 0);
    EXPECT_GT(tally.acknowledged, 0);
    std::cout << "[ kills ] help picture: " << tally.kills << " kills survived, "
              << tally.acknowledged << " acknowledged writes, " << tally.lost << " lost\n";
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
    for (const auto& e : fs::directory_iterator(dir.path))
        left.push_back(e.path().filename().string());
    for (const auto& name : left)
        EXPECT_EQ(name.find("corrupt"), std::string::npos) << name;
}

// A solved level and its bonus are written as one: after any kill the store
// holds both of a pair or neither, never one without the other.
TEST(KilledDuringPlay, RecordsWrittenTogetherAreKeptTogether) {
    TempDir dir;
    const std::string file = (dir.path / "orvinda.db").string();
    std::mt19937 rng(11);
    Tally tally;
    int next = 1, mixed = 0;
    for (int round = 0; round < kRounds; ++round) {
        const int last = runAndKill(next, rng, [&](int k) {
            static std::unique_ptr<KeyValueStore> store = makeSqliteStore(file);
            const std::string tag = std::to_string(k);
            // Long rows, so a write of them takes a while.
            store->open("snd").write({{"level", tag}, {"padding", version(k)}, {"bonus", tag}});
        });
        ++tally.kills;
        tally.acknowledged += last - next + 1;
        auto store = makeSqliteStore(file);
        KeyValueBox& box = store->open("snd");
        const auto level = box.get("level"), padding = box.get("padding"), bonus = box.get("bonus");
        const int held = level ? std::stoi(*level) : 0;
        if (bonus != level || (padding ? versionOfPlain(*padding) : 0) != held) ++mixed;
        if (held < last) ++tally.lost;
        next = std::max(last, held) + 1;
    }
    EXPECT_EQ(mixed, 0);
    EXPECT_EQ(tally.lost, 0);
    EXPECT_GT(tally.acknowledged, 0);
    std::cout << "[ kills ] records written together: " << tally.kills << " kills survived, "
              << tally.acknowledged << " acknowledged writes, " << tally.lost << " lost, " << mixed
              << " split\n";
}

} // namespace
} // namespace orv
