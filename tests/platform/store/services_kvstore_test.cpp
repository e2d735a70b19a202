// Key-value boxes: round trips, hostile keys, corrupt files and a process
// killed in the middle of a stream of writes.
#include "platform/base/files.h"
#include "platform/base/trace.h"
#include "platform/store/kvstore.h"
#include "tests/platform/pattern.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using namespace orv;

namespace {

// Tests declare this before their stores, so the directory is removed only after the stores in it
// have closed.
struct TempDir {
    fs::path path;
    TempDir() {
        char tmpl[] = "/tmp/orv-kv-XXXXXX";
        path = ::mkdtemp(tmpl);
    }
    ~TempDir() {
        std::error_code ec;
        // One case takes write permission off the directory, and without it the entries could not
        // be removed. The error_code forms keep the destructor from throwing.
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path, ec);
    }
};

// The whole name has to match: "orvinda.db.corrupt-12345678-123456" counts, also with "-2" after
// it, but not with "-wal" at the end.
std::vector<fs::path> asideFiles(const fs::path& dir) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (orv::testing::matchesWhole(e.path().filename().string(),
                                       R"(orvinda\.db\.corrupt-\d{8}-\d{6}(-\d+)?)"))
            out.push_back(e.path());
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

// The last pair gives its lengths, 10 and 3, so the zero bytes belong to the strings. A store that
// stopped at the first zero would keep only "nul" and "v".
void fill(KeyValueBox& box) {
    for (const auto& [k, v] : kHostile)
        box.set(k, v);
}

// The box must hold nothing else, because the number of keys is compared too: 7 pairs, 7 keys.
void expectFilled(KeyValueBox& box) {
    for (const auto& [k, v] : kHostile)
        EXPECT_EQ(box.get(k), v) << k;
    EXPECT_EQ(box.keys().size(), kHostile.size());
}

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
    // Compares addresses: opening a name again gives the same box, not a second one over the same
    // records.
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

    // Puts a value in the other box under a key the first one has used, so a clear that reached
    // beyond its own box would show.
    b.set("plain", "b's");
    a.clear();
    EXPECT_TRUE(a.keys().empty());
    EXPECT_EQ(b.get("plain"), "b's");

    // Several records as one write, in their order: the last of a key wins.
    a.set("gone", "soon");
    a.write({{"level", "11"}, {"gone", std::nullopt}, {"bonus", "1"}, {"level", "12"}});
    EXPECT_EQ(a.get("level"), "12");
    EXPECT_EQ(a.get("bonus"), "1");
    EXPECT_EQ(a.get("gone"), std::nullopt);
    // "level" was written first, yet "bonus" is expected first: both stores list keys in key
    // order, not in write order.
    EXPECT_EQ(a.keys(), (std::vector<std::string>{"bonus", "level"}));
}

INSTANTIATE_TEST_SUITE_P(Stores, BoxBehaviour, ::testing::Values(true, false),
                         [](const auto& p) { return p.param ? "Sqlite" : "Memory"; });

// The inner scope closes the first store, so what the second one returns can only come from the
// file.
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

TEST(SqliteStore, ANewStoreAndItsLogAreTheUsersAlone) {
    TempDir dir;
    const fs::path file = dir.path / "orvinda.db";
    // Under this mask a file created with mode 0644 keeps it, so owner-only permissions cannot
    // come from the mask. It is put back before the checks because a failed ASSERT returns at
    // once.
    const mode_t umaskWas = ::umask(022);
    auto store = makeSqliteStore(file.string());
    store->open("snd").set("level", "1");
    ::umask(umaskWas);
    // The store stays open during this loop, since SQLite removes the -wal and -shm files when the
    // last connection closes. The empty suffix stands for the database itself.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const fs::path f = file.string() + suffix;
        ASSERT_TRUE(fs::exists(f)) << f;
        EXPECT_EQ(fs::status(f).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write)
            << f;
    }
}

struct BadFile {
    // Becomes part of the test's name, where GoogleTest accepts no spaces or punctuation.
    const char* name;
    std::function<void(const fs::path&)> spoil;
};

// GoogleTest finds this through the argument's type and prints the name instead of the raw bytes.
void PrintTo(const BadFile& b, std::ostream* os) {
    *os << b.name;
}

class UnusableFile : public ::testing::TestWithParam<BadFile> {};

TEST_P(UnusableFile, IsMovedAsideAndAFreshStoreTakesOver) {
    TempDir dir;
    const fs::path file = dir.path / "orvinda.db";
    {
        auto store = makeSqliteStore(file.string());
        // The values alone come to 2000 * 40 = 80,000 bytes, so there are many pages to cut off or
        // overwrite.
        for (int i = 0; i < 2000; ++i)
            store->open("snd").set("k" + std::to_string(i), std::string(40, 'v'));
    }
    GetParam().spoil(file);
    // Read after the damage and before the next open, so the file moved aside can be compared byte
    // for byte with what the store found.
    const std::string before = fs::is_regular_file(file) ? readFile(file).value_or("") : "";

    // Drops earlier lines, so the report looked for below has to come from this opening.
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

    // Closes the store, so the next one must read "after" from disk. The count staying at 1 shows
    // that the replacement is not itself taken for damaged.
    store.reset();
    auto again = makeSqliteStore(file.string());
    EXPECT_EQ(again->open("snd").get("after"), "works");
    EXPECT_EQ(asideFiles(dir.path).size(), 1u) << "the fresh file opens cleanly";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnusableFile,
    ::testing::Values(BadFile{"Garbage",
                              [](const fs::path& f) {
                                  // SQLite could replay a leftover log and mend the damage. When
                                  // there is none, remove just returns false.
                                  fs::remove(f.string() + "-wal");
                                  std::ofstream(f, std::ios::binary | std::ios::trunc)
                                      << "this is not a database \xff\xfe";
                              }},
                      BadFile{"Truncated",
                              [](const fs::path& f) {
                                  fs::remove(f.string() + "-wal");
                                  // The header at the start survives, but most of the pages are
                                  // gone: of 90,000 bytes, 30,000 would stay.
                                  fs::resize_file(f, fs::file_size(f) / 3);
                              }},
                      BadFile{"PagesOverwritten",
                              [](const fs::path& f) {
                                  fs::remove(f.string() + "-wal");
                                  std::fstream io(f,
                                                  std::ios::binary | std::ios::in | std::ios::out);
                                  // Overwrites bytes 4196 to 7195. The first 4096, header
                                  // included, stay as they were, so a look at the header alone
                                  // would miss this damage.
                                  io.seekp(4096 + 100);
                                  io << std::string(3000, '\x5a');
                              }}),
    [](const auto& p) { return std::string(p.param.name); });

// The child reports a round through the pipe only after both of its writes have returned. The
// parent kills it in mid-stream and then looks for every reported round in the file.
TEST(SqliteStore, NoWriteReportedDoneIsLostWhenTheProcessIsKilled) {
    TempDir dir;
    const std::string file = (dir.path / "orvinda.db").string();
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(fds[0]);
        // Opened after the fork, because an SQLite connection must not be carried over into a
        // child process.
        auto store = makeSqliteStore(file);
        KeyValueBox& box = store->open("snd");
        // The loop has no end of its own: the child leaves by the kill or by _exit, and so never
        // runs on into the parent's half of the test.
        for (int i = 0;; ++i) {
            box.set("key" + std::to_string(i), "value" + std::to_string(i));
            box.set("counter", std::to_string(i));
            int done = i;
            if (::write(fds[1], &done, sizeof done) != sizeof done) ::_exit(1);
        }
    }
    ::close(fds[1]);
    int last = -1, got;
    // Stops once 300 is reported or the pipe ends. The end is seen only because the parent has
    // closed its own write end, and the second read loop depends on that too.
    while (last < 300 && ::read(fds[0], &got, sizeof got) == sizeof got)
        last = got;
    ::kill(child, SIGKILL);
    // Reports already in the pipe were done too.
    while (::read(fds[0], &got, sizeof got) == sizeof got)
        last = got;
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_GE(last, 300);

    auto store = makeSqliteStore(file);
    KeyValueBox& box = store->open("snd");
    for (int i = 0; i <= last; ++i)
        ASSERT_EQ(box.get("key" + std::to_string(i)), "value" + std::to_string(i));
    ASSERT_TRUE(box.get("counter"));
    // The child may have got further than its last report: with last at 312, a counter of 313 is
    // fine, while 311 would mean a lost write.
    EXPECT_GE(std::stoi(*box.get("counter")), last);
    EXPECT_TRUE(asideFiles(dir.path).empty()) << "the file opened cleanly";
}

// A store that cannot be opened or written for a reason other than damage:
// the file is never moved aside, what it holds is still read where it can be,
// the run's writes read back, and the player is told once.
struct Trouble {
    const char* name;
    // Runs in the parent before the child opens the store (a lock another
    // program holds); returns what undoes it.
    std::function<std::function<void()>(const fs::path& dir, const fs::path& file)> prepare;
    // Runs in the child, after dropping root, before opening the store.
    std::function<void()> inChild;
    bool oldValuesRead; // the file's own rows are still seen
};

void PrintTo(const Trouble& t, std::ostream* os) {
    *os << t.name;
}

// The count lives in the child's memory, which the parent cannot see, so it travels back inside
// the reported string.
class CountingNotice final : public StoreNotice {
public:
    int told = 0;
    void progressNotKept() override { ++told; }
};

// Runs `body` in a child process as an ordinary user (so file permissions
// hold even when the tests run as root); gives back what it wrote.
std::string inChild(const std::function<std::string()>& body) {
    int fds[2];
    if (::pipe(fds) != 0) return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        // The group goes first: once the user is dropped, the process may no longer change its
        // group.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
        // GoogleTest failures raised in the body would be lost with the child, so whatever is to
        // be checked has to be in the returned string.
        const std::string out = body();
        if (::write(fds[1], out.data(), out.size()) != static_cast<ssize_t>(out.size())) ::_exit(2);
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string out;
    char buf[512];
    // Reads to the end before waiting: a child with more output than the pipe holds would block in
    // write and never exit.
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;)
        out.append(buf, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // The added text makes the caller's comparison fail and shows the raw status, which on Linux
    // is 768 for _exit(3).
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        out += " [child ended " + std::to_string(status) + "]";
    return out;
}

// The child runs as another user: the directory and its files become theirs to write.
void openToEveryone(const fs::path& dir) {
    // mkdtemp gives the directory to its owner alone, so a child running as another user could not
    // even enter it.
    fs::permissions(dir, fs::perms::all);
    for (const auto& e : fs::directory_iterator(dir))
        fs::permissions(e.path(), fs::perms::all);
}

// The disk fills up: files may not grow past what they are now.
void fullDisk() {
    ::signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored, a write over the limit returns an error instead of ending the process.
    // Pipes are not under this limit, so the child can still send its result.
    rlimit lim{};
    ::getrlimit(RLIMIT_FSIZE, &lim);
    lim.rlim_cur = 0; // the hard limit stays, so room can come back
    ::setrlimit(RLIMIT_FSIZE, &lim);
}

class StoreInTrouble : public ::testing::TestWithParam<Trouble> {};

TEST_P(StoreInTrouble, IsNeverMovedAsideAndKeepsTheRunsWritesInMemory) {
    TempDir dir;
    const fs::path file = dir.path / "orvinda.db";
    {
        auto store = makeSqliteStore(file.string());
        store->open("snd").set("level", "12");
    }
    // Comes before prepare, which may take permissions away again; the other way round, the
    // read-only cases would lose their effect.
    openToEveryone(dir.path);
    std::function<void()> undo = GetParam().prepare(dir.path, file);

    const Trouble trouble = GetParam();
    const std::string seen = inChild([&] {
        trouble.inChild();
        // Declared before the store that is given its address, so it is destroyed after it.
        CountingNotice notice;
        auto store = makeSqliteStore(file.string(), &notice);
        KeyValueBox& box = store->open("snd");
        std::string out = "level=" + box.get("level").value_or("none");
        // Enough writes that the store tries for the writable file again on the way.
        for (int level = 0; level < 40; ++level)
            box.set("level", std::to_string(level));
        box.set("level", "13");
        box.set("coins", "5");
        box.remove("gone");
        out +=
            " then=" + box.get("level").value_or("none") + "," + box.get("coins").value_or("none");
        // The keys are level and coins: the level written in this run covers the file's row and is
        // not counted beside it.
        out += " keys=" + std::to_string(box.keys().size());
        out += " keeps=" + std::to_string(store->keepsWrites());
        // The run makes 43 changes, 40 in the loop and then two sets and a remove, and still the
        // notice comes once.
        out += " told=" + std::to_string(notice.told);
        return out;
    });
    undo();
    const std::string level = trouble.oldValuesRead ? "12" : "none";
    // A read-only file gives "level=12 then=13,5 keys=2 keeps=0 told=1"; a locked one differs only
    // in starting with "level=none".
    EXPECT_EQ(seen, "level=" + level + " then=13,5 keys=2 keeps=0 told=1");
    EXPECT_TRUE(asideFiles(dir.path).empty()) << "an intact store is never moved aside";
    EXPECT_TRUE(fs::is_regular_file(file));
    auto store = makeSqliteStore(file.string());
    EXPECT_EQ(store->open("snd").get("level"), "12") << "the file is as it was";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoreInTrouble,
    ::testing::Values(
        Trouble{"ReadOnlyFile",
                [](const fs::path&, const fs::path& f) {
                    // The directory stays writable, so the store could rename this file away and
                    // must not.
                    fs::permissions(f, fs::perms::owner_read | fs::perms::group_read |
                                           fs::perms::others_read);
                    return std::function<void()>([] {});
                },
                [] {}, true},
        Trouble{"ReadOnlyDirectory",
                [](const fs::path& d, const fs::path&) {
                    // No log can be created beside the database here. The undo is empty because
                    // TempDir gives the owner's permissions back.
                    fs::permissions(d, fs::perms::owner_read | fs::perms::owner_exec |
                                           fs::perms::others_read | fs::perms::others_exec |
                                           fs::perms::group_read | fs::perms::group_exec);
                    return std::function<void()>([] {});
                },
                [] {}, true},
        Trouble{"DiskFullAtStart",
                [](const fs::path&, const fs::path&) { return std::function<void()>([] {}); },
                fullDisk, true},
        Trouble{"LockedByAnotherProgram",
                [](const fs::path&, const fs::path& f) {
                    // Another program holds the file in exclusive mode.
                    sqlite3* raw = nullptr;
                    sqlite3_open(f.c_str(), &raw);
                    // In WAL mode readers would get past an exclusive transaction. In DELETE mode
                    // they are shut out too, which is why this case expects no old value. The
                    // update leaves each value as it was.
                    sqlite3_exec(raw,
                                 "PRAGMA journal_mode=DELETE; PRAGMA locking_mode=EXCLUSIVE;"
                                 " BEGIN EXCLUSIVE; UPDATE kv SET value = value;",
                                 nullptr, nullptr, nullptr);
                    return std::function<void()>([raw] {
                        sqlite3_exec(raw, "ROLLBACK", nullptr, nullptr, nullptr);
                        // Exclusive locking mode holds the lock even after the rollback, so it is
                        // closing that lets go of the file.
                        sqlite3_close(raw);
                    });
                },
                [] {}, false},
        Trouble{"DirectoryInTheWay",
                [](const fs::path&, const fs::path& f) {
                    fs::rename(f, f.string() + ".kept");
                    fs::create_directory(f);
                    return std::function<void()>([f] {
                        // Only an empty directory can be removed this way; the call throws if
                        // anything was left inside.
                        fs::remove(f);
                        fs::rename(f.string() + ".kept", f);
                    });
                },
                [] {}, false},
        Trouble{"LinkToAnotherDatabase",
                [](const fs::path& d, const fs::path& f) {
                    // Another program's database, writable by the player, in
                    // the store's place by a symbolic link.
                    const fs::path other = d / "other.db", kept = f.string() + ".kept";
                    fs::rename(f, kept);
                    // The copy is a good store with level 12 in it, so the expected "level=none"
                    // shows that the link was not followed.
                    fs::copy_file(kept, other);
                    fs::permissions(other, fs::perms::all);
                    const std::string before = readFile(other).value_or("");
                    fs::create_symlink(other, f);
                    // Captures copies, because the local paths and the saved contents are gone by
                    // the time the undo runs.
                    return std::function<void()>([=] {
                        EXPECT_EQ(readFile(other), before) << "the link's target is left alone";
                        EXPECT_TRUE(fs::is_symlink(f)) << "the link is left in place";
                        fs::remove(f);
                        fs::rename(kept, f);
                        fs::remove(other);
                    });
                },
                [] {}, false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(SqliteStore, AWriteTheDiskRefusesIsKeptToldOnceAndSavedWhenTheDiskHasRoom) {
    TempDir dir;
    const fs::path file = dir.path / "orvinda.db";
    {
        auto store = makeSqliteStore(file.string());
        store->open("snd").set("level", "12");
    }
    openToEveryone(dir.path);
    const std::string seen = inChild([&] {
        CountingNotice notice;
        // Opened while there is still room, unlike in DiskFullAtStart, so it is a write that first
        // meets the trouble.
        auto store = makeSqliteStore(file.string(), &notice);
        KeyValueBox& box = store->open("snd");
        rlimit room{};
        ::getrlimit(RLIMIT_FSIZE, &room);
        fullDisk();
        for (int level = 13; level <= 15; ++level)
            box.set("level", std::to_string(level));
        std::string out = "full:" + box.get("level").value_or("none") + "," +
                          std::to_string(store->keepsWrites()) + "," + std::to_string(notice.told);
        ::setrlimit(RLIMIT_FSIZE, &room); // room again: the next write saves what was kept
        // Only coins is written here, yet the kept level 15 has to reach the file with it.
        box.set("coins", "7");
        out += " room:" + std::to_string(store->keepsWrites()) + "," + std::to_string(notice.told);
        return out;
    });
    EXPECT_EQ(seen, "full:15,0,1 room:1,1");
    auto store = makeSqliteStore(file.string());
    EXPECT_EQ(store->open("snd").get("level"), "15");
    EXPECT_EQ(store->open("snd").get("coins"), "7");
}

// Records written together that the disk refuses are rolled back whole, kept
// for the run, and saved together once there is room.
TEST(SqliteStore, RecordsWrittenTogetherThatTheDiskRefusesAreKeptAndSavedTogether) {
    TempDir dir;
    const fs::path file = dir.path / "orvinda.db";
    {
        auto store = makeSqliteStore(file.string());
        store->open("snd").write({{"level", "10"}, {"bonus", "0"}});
    }
    openToEveryone(dir.path);
    const std::string seen = inChild([&] {
        CountingNotice notice;
        auto store = makeSqliteStore(file.string(), &notice);
        KeyValueBox& box = store->open("snd");
        rlimit room{};
        ::getrlimit(RLIMIT_FSIZE, &room);
        fullDisk();
        // The 64 KiB of padding stands between the two small records, so a write cut off partway
        // could leave the new level 11 beside the old bonus 0.
        box.write({{"level", "11"}, {"padding", std::string(64 * 1024, 'p')}, {"bonus", "1"}});
        std::string out = "full:" + box.get("level").value_or("none") + "," +
                          box.get("bonus").value_or("none") + "," +
                          std::to_string(store->keepsWrites());
        // What the file holds meanwhile: both old, never one of each.
        {
            sqlite3* raw = nullptr;
            // A second, read-only connection sees what is committed in the file and nothing of
            // what the store keeps in memory.
            sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
            sqlite3_stmt* st = nullptr;
            // The inner query sorts by key, so the text comes out as "bonus=0 level=10".
            sqlite3_prepare_v2(
                raw,
                "SELECT group_concat(key || '=' || value, ' ') FROM"
                " (SELECT key, value FROM kv WHERE key IN ('level', 'bonus') ORDER BY key)",
                -1, &st, nullptr);
            if (sqlite3_step(st) == SQLITE_ROW)
                out += " file:" +
                       std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            // The statement goes first, since sqlite3_close refuses while one is still open.
            sqlite3_finalize(st);
            sqlite3_close(raw);
        }
        ::setrlimit(RLIMIT_FSIZE, &room);
        box.set("coins", "7");
        out += " room:" + std::to_string(store->keepsWrites());
        return out;
    });
    EXPECT_EQ(seen, "full:11,1,0 file:bonus=0 level=10 room:1");
    auto store = makeSqliteStore(file.string());
    EXPECT_EQ(store->open("snd").get("level"), "11");
    EXPECT_EQ(store->open("snd").get("bonus"), "1");
    EXPECT_EQ(store->open("snd").get("coins"), "7");
}

} // namespace
