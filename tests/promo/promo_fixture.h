/*
 * Runs the promotion code over real HTTP while the test steers the time and the answers. SetUp()
 * swaps in temporary directories and recording services, starts the server and fills the settings;
 * env() then bundles these for the code under test. A test triggers a request, calls settle() to
 * run frames until the transfers end, and reads the trace or the files. The test and the server's
 * handler share the served files and the hit counts under one mutex. Derived fixtures drop their
 * own objects before calling TearDown().
 */
#pragma once
// The promotion features on their own, against a content server the test
// runs on 127.0.0.1: files are served from a map the test fills, the clock
// is the test's, and the documents directory is fresh.
#include "content/lang.h"
#include "platform/base/files.h"
#include "platform/base/trace.h"
#include "platform/engine/engine.h"
#include "platform/services/recording.h"
#include "platform/services/services.h"
#include "promo/promo_env.h"
#include "social/rating.h"
#include "storage/options.h"
#include "storage/property_bag.h"
#include "tests/platform/loopback_server.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <string>

namespace orv::testing {

// Time stands still until a test changes now, so a gap of exactly 1 or 2 seconds can be tested
// without waiting.
class TestClock final : public WallClock {
public:
    std::int64_t now = 1'800'000'000;
    [[nodiscard]] std::int64_t nowSeconds() const override { return now; }
};

class PromoTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = std::filesystem::temp_directory_path() /
               ("orv_promo_" + std::to_string(std::random_device{}()));
        docs = root / "docs";
        std::filesystem::create_directories(docs);
        // Read before setDirectories() replaces them, so that TearDown() can put them back.
        saved = directories();
        setDirectories({ORVINDA_TEST_RESOURCES, docs, root / "tmp"});
        useRecordingServices();
        bag.load(docs / "s.cfg");
        server.routes().Get(R"(/(.*))", [this](const http::Request& req, http::Response& res) {
            std::lock_guard lock(mutex);
            // Counted before the lookup, so hitsOf() includes requests answered with 404.
            ++hits[req.path];
            auto it = served.find(req.path);
            if (it == served.end()) {
                res.status = 404;
                return;
            }
            res.set_content(it->second, "application/octet-stream");
        });
        // One request per connection, so stopping never waits on an idle one.
        server.routes().set_keep_alive_max_count(1);
        server.start();
        settings.contentBase = server.url("/");
        settings.kelmoraID = "q27";
        settings.makerLink = "https://maker.example/";
        settings.alertLink = "https://maker.example/alerts";
        settings.appFont = settings.carouselFont = settings.moreAppsFont =
            settings.moreAppsHeadlineFont = "Curse Casual JVE";
        layer = newGroup(nullptr);
    }
    void TearDown() override {
        layer.reset();
        // The handler uses mutex, hits and served, so the server stops while they still exist.
        server.stop();
        shutdownServices();
        setDirectories(saved);
        bag.reset();
        std::filesystem::remove_all(root);
    }

    PromoEnv env() {
        Services& s = services();
        return PromoEnv{*s.http, *s.links, *s.adverts, bag, lang, clock, docs, *layer, settings};
    }

    void serve(const std::string& path, std::string body) {
        std::lock_guard lock(mutex);
        served[path] = std::move(body);
    }
    int hitsOf(const std::string& path) {
        std::lock_guard lock(mutex);
        // operator[] adds a 0 for a path that was never requested, so the answer is 0 and the
        // method cannot be const.
        return hits[path];
    }

    // Runs frames until every transfer has ended and what they started too.
    static void settle() {
        HttpService& http = *services().http;
        // ASSERT_TRUE in a helper returns only from the helper: after a failure the last frame is
        // skipped, but the calling test goes on.
        ASSERT_TRUE(
            pollUntil([] { advanceFrame(1000.0 / 60); }, [&] { return http.pending() == 0; }));
        advanceFrame(1000.0 / 60);
    }
    // Runs whole frames, so it can overshoot: 20 ms takes two frames, about 33 ms.
    static void wait(double ms) {
        for (double t = 0; t < ms; t += 1000.0 / 60)
            advanceFrame(1000.0 / 60);
    }
    static long events(const std::string& name) {
        // Counts exact names over the whole trace, so tests expect running totals, not the events
        // since their last step.
        long n = 0;
        for (const auto& l : trace().linesOfKind("analytics"))
            if (l.value("event", "") == name) ++n;
        return n;
    }
    static std::vector<std::string> opened() {
        std::vector<std::string> out;
        for (const auto& l : trace().linesOfKind("openURL"))
            out.push_back(l.value("url", ""));
        return out;
    }
    std::optional<std::string> local(const std::string& name) const {
        return readFile(docs / name);
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(docs / name); }
    // Files of the documents directory apart from the settings bag.
    std::vector<std::string> docFiles() const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::recursive_directory_iterator(root))
            if (e.is_regular_file())
                out.push_back(std::filesystem::relative(e.path(), root).string());
        std::sort(out.begin(), out.end());
        return out;
    }
    static std::string png() {
        auto bytes =
            readFile(std::filesystem::path(ORVINDA_TEST_RESOURCES) / "k_moreapps/empty.png");
        // An unreadable file gives an empty string, which serve() would hand out as an empty body.
        return bytes ? *bytes : std::string();
    }

    std::filesystem::path root, docs;
    Directories saved;
    PropertyBag bag;
    Lang lang; // no catalogue: English
    TestClock clock;
    PromoSettings settings;
    std::shared_ptr<Group> layer;
    LoopbackServer server;
    std::mutex mutex;
    std::map<std::string, std::string> served;
    std::map<std::string, int> hits;
};

} // namespace orv::testing
