// The key-value boxes on SQLite: one database file, one table of
// (box, key, value) rows. Box names, keys and values only ever travel as bound
// parameters. WAL with synchronous=FULL makes each write durable when the call
// returns; a file that will not open cleanly is moved aside and replaced.
#include "platform/analytics.h"
#include "platform/desktop/sqlite_handles.h"
#include "platform/kvstore.h"
#include "platform/log.h"

#include <ctime>
#include <filesystem>
#include <functional>
#include <map>

namespace orv {
namespace {
namespace fs = std::filesystem;

// The primary key is what the upsert in set() conflicts on. WITHOUT ROWID stores the rows in key
// order, so one box's keys lie together.
const char* const kSchema = "CREATE TABLE IF NOT EXISTS kv ("
                            " box TEXT NOT NULL, key TEXT NOT NULL, value TEXT NOT NULL,"
                            " PRIMARY KEY (box, key)) WITHOUT ROWID";

// Extended result codes keep the primary code in their low byte: 779 (SQLITE_CORRUPT_INDEX) & 0xff
// is 11, SQLITE_CORRUPT. In run() only these two codes get the file replaced; other errors are
// just logged.
bool isCorruption(int rc) {
    rc &= 0xff;
    return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
}

// Parameter indexes start at 1. The length is passed, so a zero byte does not end the text, and
// SQLITE_TRANSIENT makes SQLite take its own copy, so `s` need not outlive the call.
void bindText(sqlite3_stmt* st, int index, const std::string& s) {
    sqlite3_bind_text(st, index, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

// The text is fetched before its size, as fetching may convert the value and change its length. It
// is copied because SQLite's pointer lasts only until the statement moves on. A NULL column gives
// "".
std::string columnText(sqlite3_stmt* st, int col) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(st, col))) : std::string();
}

// "orvinda.db" -> "orvinda.db.corrupt-20240131-235959" (with "-2", "-3" ...
// when that name is taken).
fs::path asideName(const fs::path& file) {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    fs::path base = file;
    base += ".corrupt-";
    base += stamp;
    fs::path candidate = base;
    std::error_code ec;
    // With the error_code overload a check that fails counts as "not taken" instead of throwing.
    for (int n = 2; fs::exists(candidate, ec) && n < 1000; ++n) {
        candidate = base;
        candidate += "-";
        candidate += std::to_string(n);
    }
    return candidate;
}

class SqliteStore;

// Holds only its name and passes each call to the store, so a box handed out earlier goes on
// working after the file is replaced or the store falls back to memory.
class SqliteBox final : public KeyValueBox {
public:
    SqliteBox(SqliteStore& store, std::string name) : store_(store), name_(std::move(name)) {}
    std::optional<std::string> get(const std::string& key) override;
    void set(const std::string& key, const std::string& value) override;
    void remove(const std::string& key) override;
    void clear() override;
    std::vector<std::string> keys() override;

private:
    // The store owns its boxes, so this reference lasts as long as the box does.
    SqliteStore& store_;
    std::string name_;
};

// Each call runs a prepared statement through run(), which may replace a corrupt file on the way.
// Once fallback_ is set it stays set, and every later call goes to the memory store instead.
class SqliteStore final : public KeyValueStore {
public:
    // After this either the statements are ready or fallback_ is set; the other methods rely on
    // one of the two.
    explicit SqliteStore(fs::path path) : path_(std::move(path)) {
        if (openClean()) return;
        recover();
    }

    KeyValueBox& open(const std::string& boxName) override {
        // Opening a name again returns the same box. The box lives behind a unique_ptr in a map,
        // so the reference stays good as more are opened.
        auto& slot = boxes_[boxName];
        if (!slot) slot = std::make_unique<SqliteBox>(*this, boxName);
        return *slot;
    }

    std::optional<std::string> get(const std::string& box, const std::string& key) {
        if (fallback_) return fallback_->open(box).get(key);
        std::optional<std::string> out;
        run([&] {
            sqlite::StmtUse use(get_.get());
            bindText(use.get(), 1, box);
            bindText(use.get(), 2, key);
            int rc = sqlite3_step(use.get());
            if (rc == SQLITE_ROW) out = columnText(use.get(), 0);
            // A found row is reported as SQLITE_OK because run() takes only DONE and OK as
            // success. A missing key ends in DONE and leaves `out` empty.
            return rc == SQLITE_ROW ? SQLITE_OK : rc;
        }, "get");
        // Checked again because run() may have switched to memory during this very call.
        if (fallback_) return fallback_->open(box).get(key);
        return out;
    }

    void set(const std::string& box, const std::string& key, const std::string& value) {
        write([&] {
            // The statement is looked up inside the lambda, so a second run after recover() uses
            // the newly prepared one.
            sqlite::StmtUse use(set_.get());
            bindText(use.get(), 1, box);
            bindText(use.get(), 2, key);
            bindText(use.get(), 3, value);
            return sqlite3_step(use.get());
        }, [&](KeyValueBox& b) { b.set(key, value); }, box, "set");
    }

    void remove(const std::string& box, const std::string& key) {
        write([&] {
            sqlite::StmtUse use(remove_.get());
            bindText(use.get(), 1, box);
            bindText(use.get(), 2, key);
            return sqlite3_step(use.get());
        }, [&](KeyValueBox& b) { b.remove(key); }, box, "remove");
    }

    void clear(const std::string& box) {
        write([&] {
            sqlite::StmtUse use(clear_.get());
            bindText(use.get(), 1, box);
            return sqlite3_step(use.get());
        }, [&](KeyValueBox& b) { b.clear(); }, box, "clear");
    }

    std::vector<std::string> keys(const std::string& box) {
        if (fallback_) return fallback_->open(box).keys();
        std::vector<std::string> out;
        run([&] {
            // The step may run twice; rows read before the corruption showed must not stay in the
            // list.
            out.clear();
            sqlite::StmtUse use(keys_.get());
            bindText(use.get(), 1, box);
            int rc;
            while ((rc = sqlite3_step(use.get())) == SQLITE_ROW) out.push_back(columnText(use.get(), 0));
            return rc;
        }, "keys");
        if (fallback_) return fallback_->open(box).keys();
        return out;
    }

private:
    // Runs one statement; when it finds the file corrupt, the file is
    // replaced and the statement runs once more on the fresh one.
    bool run(const std::function<int()>& step, const char* what) {
        int rc = step();
        if (rc == SQLITE_DONE || rc == SQLITE_OK) return true;
        if (isCorruption(rc)) {
            recover();
            // With the fallback in place the statements are gone, so there is nothing to step
            // again; the caller turns to the memory store.
            if (fallback_) return false;
            rc = step();
            if (rc == SQLITE_DONE || rc == SQLITE_OK) return true;
        }
        logLine(std::string("kvstore: ") + what + " failed: " + sqlite3_errstr(rc));
        return false;
    }

    void write(const std::function<int()>& step, const std::function<void(KeyValueBox&)>& inMemory,
               const std::string& box, const char* what) {
        // Two separate tests, not an else: when run() ends in the fallback, the same write is then
        // made in memory and is not lost.
        if (!fallback_) run(step, what);
        if (fallback_) inMemory(fallback_->open(box));
    }

    // Opens the file and proves it sound; false leaves nothing open.
    bool openClean() {
        closeDb();
        sqlite3* raw = nullptr;
        int rc = sqlite3_open_v2(path_.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        // SQLite usually hands back a connection even when opening fails, so it is owned before
        // `rc` is looked at.
        sqlite::Db db(raw);
        if (rc != SQLITE_OK) return false;
        // Waits up to 2000 ms for another connection's lock, and is set before the first statement
        // that touches the file.
        sqlite3_busy_timeout(db.get(), 2000);
        if (!singleRow(db.get(), "PRAGMA journal_mode=WAL", "wal")) return false;
        if (sqlite3_exec(db.get(), "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr) != SQLITE_OK)
            return false;
        if (sqlite3_exec(db.get(), kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) return false;
        if (!singleRow(db.get(), "PRAGMA quick_check", "ok")) return false;
        // Prepared after the schema has run, since a statement on kv compiles only when the table
        // exists.
        get_ = sqlite::prepare(db.get(), "SELECT value FROM kv WHERE box = ?1 AND key = ?2");
        set_ = sqlite::prepare(db.get(), "INSERT INTO kv (box, key, value) VALUES (?1, ?2, ?3)"
                                         " ON CONFLICT (box, key) DO UPDATE SET value = excluded.value");
        remove_ = sqlite::prepare(db.get(), "DELETE FROM kv WHERE box = ?1 AND key = ?2");
        clear_ = sqlite::prepare(db.get(), "DELETE FROM kv WHERE box = ?1");
        keys_ = sqlite::prepare(db.get(), "SELECT key FROM kv WHERE box = ?1 ORDER BY key");
        if (!get_ || !set_ || !remove_ || !clear_ || !keys_) {
            // Drops the statements that did compile before the local `db` closes on return.
            closeDb();
            return false;
        }
        db_ = std::move(db);
        return true;
    }

    // True when the first row's first column is exactly `expected`; SQL that does not compile or
    // gives no row is false.
    static bool singleRow(sqlite3* db, const char* sql, const char* expected) {
        sqlite::Stmt st = sqlite::prepare(db, sql);
        if (!st || sqlite3_step(st.get()) != SQLITE_ROW) return false;
        return columnText(st.get(), 0) == expected;
    }

    // May be called again or with nothing open, as resetting an empty handle does nothing.
    void closeDb() {
        // Statements first: the connection closes only when they are gone.
        get_.reset();
        set_.reset();
        remove_.reset();
        clear_.reset();
        keys_.reset();
        db_.reset();
    }

    // Moves the unusable file (with its journal files) aside under a dated
    // name and starts a fresh one; if even that fails the boxes live in
    // memory for this run. Either way the game goes on.
    void recover() {
        // The connection must be closed before the renames, or it would go on using the moved
        // files.
        closeDb();
        const fs::path aside = asideName(path_);
        std::error_code ec;
        bool moved = false;
        // symlink_status looks at the link itself, so a link whose target is missing is moved
        // aside too.
        if (fs::exists(fs::symlink_status(path_, ec))) {
            fs::rename(path_, aside, ec);
            moved = !ec;
        }
        // SQLite finds these files by the database's name, so one left behind would sit beside the
        // fresh file as if it were its own. They take the aside name plus suffix and stay paired
        // with the old database. Failures are ignored; openClean() below decides whether the path
        // is usable.
        for (const char* suffix : {"-wal", "-shm"}) {
            fs::path side = path_;
            side += suffix;
            fs::path sideAside = aside;
            sideAside += suffix;
            std::error_code ignored;
            if (fs::exists(side, ignored)) fs::rename(side, sideAside, ignored);
        }
        logLine("kvstore: " + path_.string() + " could not be used" +
                (moved ? ", moved aside as " + aside.filename().string() : std::string()));
        trackEvent(std::string("corruptMovedAside"), "kvstore");
        // Usually a new, empty file by now, so the earlier keys are no longer seen by the boxes.
        if (openClean()) return;
        logLine("kvstore: no usable database file; keeping the boxes in memory");
        trackEvent(std::string("inMemory"), "kvstore");
        fallback_ = makeMemoryStore();
    }

    fs::path path_;
    sqlite::Stmt get_, set_, remove_, clear_, keys_;
    sqlite::Db db_;
    std::unique_ptr<KeyValueStore> fallback_;
    std::map<std::string, std::unique_ptr<SqliteBox>> boxes_;

public:
    // Members go in reverse order, which would close db_ before the statements declared above it;
    // closeDb() puts the statements first.
    ~SqliteStore() override { closeDb(); }
};

// Defined down here because the calls need the whole SqliteStore, which is only declared where
// SqliteBox is.
std::optional<std::string> SqliteBox::get(const std::string& key) { return store_.get(name_, key); }
void SqliteBox::set(const std::string& key, const std::string& value) { store_.set(name_, key, value); }
void SqliteBox::remove(const std::string& key) { store_.remove(name_, key); }
void SqliteBox::clear() { store_.clear(name_); }
std::vector<std::string> SqliteBox::keys() { return store_.keys(name_); }

} // namespace

// The file is opened, and if need be replaced, before this returns; a bad file shows in the log
// and the tracked events, not in the result.
std::unique_ptr<KeyValueStore> makeSqliteStore(const std::string& databasePath) {
    return std::make_unique<SqliteStore>(databasePath);
}

} // namespace orv
