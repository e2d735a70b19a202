// Key-value boxes: round trips, hostile keys, corrupt files and a process
// killed in the middle of a stream of writes.
#include "platform/files.h"
#include "platform/kvstore.h"
#include "platform/trace.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>

namespace fs = std::filesystem;
using namespace orv;

namespace {

// A fresh directory for each test that holds one, removed with all its contents when it goes out
// of scope. A store inside must be declared after it, so that it closes first.
struct TempDir {
    fs::path path;
    TempDir() {
        char tmpl[] = "/tmp/orv-kv-XXXXXX";
        path = ::mkdtemp(tmpl);
    }
    ~TempDir() {
        std::error_code ec;
        // Owner rights come back first, since a directory without them can't be emptied. The error
        // codes keep a failed clean-up from throwing out of the destructor.
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path, ec);
    }
};

std::vector<fs::path> asideFiles(const fs::path& dir) {
    std::vector<fs::path> out;
    // Eight digits, a dash, six digits and perhaps a further dash and number. The whole name has
    // to fit, so orvinda.db and its -wal and -shm companions are not counted.
    static const std::regex pattern(R"(orvinda\.db\.corrupt-\d{8}-\d{6}(-\d+)?)");
    for (const auto& e : fs::directory_iterator(dir))
        if (std::regex_match(e.path().filename().string(), pattern)) out.push_back(e.path());
    return out;
}

// Keys and values that would break a store that spliced them into SQL.
const std::vector<std::pair<std::string, std::string>> kHostile = {
    {"plain", "1"},
    {"it's", "quote ' inside"},
    {"x'); DROP TABLE kv; --", "still here"},
    {"", "empty key"},
    {"ключ", "значение ✓"},
    {"%_*", "like wildcards"},
    {std::string("nul\0inside", 10), std::string("v\0v", 3)},
};

void fill(KeyValueBox& box) {
    for (const auto& [k, v] : kHostile) box.set(k, v);
}

void expectFilled(KeyValueBox& box) {
    for (const auto& [k, v] : kHostile) EXPECT_EQ(box.get(k), v) << k;
    // The count catches what reading back can't: an extra key, such as one left by another box.
    EXPECT_EQ(box.keys().size(), kHostile.size());
}

// The parameter picks the store: true for SQLite, false for memory. Both must pass the same steps.
class BoxBehaviour : public ::testing::TestWithParam<bool> {
protected:
    TempDir dir;
    std::unique_ptr<KeyValueStore> make() {
        return GetParam() ? makeSqliteStore((dir.path / "orvinda.db").string()) : makeMemoryStore();
    }
};

TEST_P(BoxBehaviour, BoxesAreSeparateAndEveryOperationWorks) {
    auto store = make();
    KeyValueBox& a = store->open("snd");
    KeyValueBox& b = store->open("other");
    EXPECT_EQ(&a, &store->open("snd"));
    fill(a);
    expectFilled(a);
    EXPECT_TRUE(b.keys().empty());
    EXPECT_EQ(b.get("plain"), std::nullopt);

    a.set("plain", "2"); // replaces
    EXPECT_EQ(a.get("plain"), "2");
    a.remove("plain");
    EXPECT_EQ(a.get("plain"), std::nullopt);
    a.remove("never there");

    b.set("plain", "b's");
    a.clear();
    EXPECT_TRUE(a.keys().empty());
    EXPECT_EQ(b.get("plain"), "b's");
}

INSTANTIATE_TEST_SUITE_P(Stores, BoxBehaviour, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Sqlite" : "Memory"; });

TEST(SqliteStore, WritesOutliveTheStoreAndHostileNamesStayData) {
    TempDir dir;
    const auto file = (dir.path / "orvinda.db").string();
    {
        auto store = makeSqliteStore(file);
        fill(store->open("snd"));
        store->open("x'); DROP TABLE kv; --").set("k", "v");
    }
    auto store = makeSqliteStore(file);
    expectFilled(store->open("snd"));
    EXPECT_EQ(store->open("x'); DROP TABLE kv; --").get("k"), "v");
    EXPECT_TRUE(asideFiles(dir.path).empty());
}

struct BadFile {
    const char* name;
    std::function<void(const fs::path&)> spoil;
};

// GoogleTest finds this by the argument's type and prints the case name in place of the raw bytes.
void PrintTo(const BadFile& b, std::ostream* os) { *os << b.name; }

class UnusableFile : public ::testing::TestWithParam<BadFile> {};

TEST_P(UnusableFile, IsMovedAsideAndAFreshStoreTakesOver) {
    TempDir dir;
    const fs::path file = dir.path / "orvinda.db";
    {
        auto store = makeSqliteStore(file.string());
        // 2000 values of 40 bytes make 80,000 bytes before keys are counted, enough for the cut
        // and the overwriting below to hit stored data.
        for (int i = 0; i < 2000; ++i) store->open("snd").set("k" + std::to_string(i), std::string(40, 'v'));
    }
    GetParam().spoil(file);
    // Taken before the next store moves the file. It stays empty when a directory stands there,
    // and the comparison of contents is then skipped.
    const std::string before = fs::is_regular_file(file) ? readFile(file).value_or("") : "";

    trace().clear();
    auto store = makeSqliteStore(file.string());
    KeyValueBox& box = store->open("snd");
    box.set("after", "works");
    EXPECT_EQ(box.get("after"), "works");

    auto aside = asideFiles(dir.path);
    ASSERT_EQ(aside.size(), 1u);
    if (!before.empty()) {
        EXPECT_EQ(readFile(aside[0]), before) << "kept as it was";
    }
    bool reported = false;
    for (const auto& l : trace().linesOfKind("analytics"))
        reported |= l.value("event", "") == "kvstore_corruptMovedAside";
    EXPECT_TRUE(reported);

    // Closed before the second opening, which must find a healthy file and move nothing: the count
    // stays at 1.
    store.reset();
    auto again = makeSqliteStore(file.string());
    EXPECT_EQ(again->open("snd").get("after"), "works");
    EXPECT_EQ(asideFiles(dir.path).size(), 1u) << "the fresh file opens cleanly";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnusableFile,
    ::testing::Values(
        BadFile{"Garbage",
                [](const fs::path& f) {
                    // SQLite's write-ahead log could hold good pages and hide the damage, so it
                    // goes too. Removing a file that isn't there is no error.
                    fs::remove(f.string() + "-wal");
                    std::ofstream(f, std::ios::binary | std::ios::trunc) << "this is not a database \xff\xfe";
                }},
        BadFile{"Truncated",
                [](const fs::path& f) {
                    fs::remove(f.string() + "-wal");
                    fs::resize_file(f, fs::file_size(f) / 3);
                }},
        BadFile{"PagesOverwritten",
                [](const fs::path& f) {
                    fs::remove(f.string() + "-wal");
                    std::fstream io(f, std::ios::binary | std::ios::in | std::ios::out);
                    // Bytes 4196 to 7195 are overwritten, while the SQLite header in the first 100
                    // bytes stays valid: the damage shows only further in.
                    io.seekp(4096 + 100);
                    io << std::string(3000, '\x5a');
                }},
        BadFile{"DirectoryInTheWay",
                [](const fs::path& f) {
                    fs::remove(f);
                    fs::remove(f.string() + "-wal");
                    fs::remove(f.string() + "-shm");
                    fs::create_directory(f);
                }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SqliteStore, NoWriteReportedDoneIsLostWhenTheProcessIsKilled) {
    TempDir dir;
    const std::string file = (dir.path / "orvinda.db").string();
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(fds[0]);
        auto store = makeSqliteStore(file);
        KeyValueBox& box = store->open("snd");
        // Runs until killed. The child must not fall through into the parent's checks or remove
        // the shared directory, hence _exit and no break.
        for (int i = 0;; ++i) {
            box.set("key" + std::to_string(i), "value" + std::to_string(i));
            box.set("counter", std::to_string(i));
            int done = i;
            // Sent only after both sets returned, so each number the parent reads stands for a
            // finished pair of writes.
            if (::write(fds[1], &done, sizeof done) != sizeof done) ::_exit(1);
        }
    }
    ::close(fds[1]);
    // The parent's own write end is closed above, or the second loop would wait for ever after the
    // child's death.
    int last = -1, got;
    while (last < 300 && ::read(fds[0], &got, sizeof got) == sizeof got) last = got;
    ::kill(child, SIGKILL);
    // Reports already in the pipe were done too.
    while (::read(fds[0], &got, sizeof got) == sizeof got) last = got;
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_GE(last, 300);

    auto store = makeSqliteStore(file);
    KeyValueBox& box = store->open("snd");
    for (int i = 0; i <= last; ++i) ASSERT_EQ(box.get("key" + std::to_string(i)), "value" + std::to_string(i));
    ASSERT_TRUE(box.get("counter"));
    // The kill may fall between a write and its report, so with last at 412 the counter can read
    // 412 or 413.
    EXPECT_GE(std::stoi(*box.get("counter")), last);
    EXPECT_TRUE(asideFiles(dir.path).empty()) << "the file opened cleanly";
}

} // namespace
