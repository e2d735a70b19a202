// Key-value boxes on SQLite: reads and durable writes per second, and the
// writes one solved word causes (two score records, up to two counters)
// measured against the 16.7 ms of one frame. The database lives in the
// current directory (not /tmp, which may be in memory and make fsync free).
#include "platform/store/kvstore.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace orv;

namespace {

constexpr double kFrameMs = 1000.0 / 60;

struct BenchDir {
    fs::path path;
    BenchDir() {
        std::string tmpl = (fs::current_path() / "kvstore-bench-XXXXXX").string();
        path = ::mkdtemp(tmpl.data());
    }
    ~BenchDir() { fs::remove_all(path); }
    [[nodiscard]] std::string db() const { return (path / "orvinda.db").string(); }
};

// 50-character keys and scrambled-looking values, as the game store writes.
std::string key(int i) {
    return std::string(46, 'K') + std::to_string(1000 + i % 1000);
}
std::string value(int i) {
    return "83920174" + std::to_string(i * 7919) + "5521093347";
}

void BM_BoxRead(benchmark::State& state) {
    BenchDir dir;
    auto store = makeSqliteStore(dir.db());
    KeyValueBox& box = store->open("snd");
    for (int i = 0; i < 1000; ++i)
        box.set(key(i), value(i));
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(box.get(key(i++)));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BoxRead);

void BM_DurableWrite(benchmark::State& state) {
    BenchDir dir;
    auto store = makeSqliteStore(dir.db());
    KeyValueBox& box = store->open("snd");
    int i = 0;
    for (auto _ : state) {
        box.set(key(i), value(i));
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DurableWrite)->UseRealTime();

// One solved word: current word and highest word of the category, bombs and
// reveals. Reports the median of the iterations and its share of a frame.
void BM_SolvedWordWrites(benchmark::State& state) {
    BenchDir dir;
    auto store = makeSqliteStore(dir.db());
    KeyValueBox& box = store->open("snd");
    std::vector<double> ms;
    int i = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        box.set(key(1), value(i));
        box.set(key(2), value(i + 1));
        box.set(key(3), value(i + 2));
        box.set(key(4), value(i + 3));
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
        ++i;
    }
    std::sort(ms.begin(), ms.end());
    const double median = ms.empty() ? 0 : ms[ms.size() / 2];
    state.counters["median_ms"] = median;
    state.counters["of_frame"] = median / kFrameMs;
    state.counters["within_frame"] = median < kFrameMs ? 1 : 0;
}
BENCHMARK(BM_SolvedWordWrites)->UseRealTime()->Iterations(200);

} // namespace

BENCHMARK_MAIN();
