// The key-value boxes on SQLite: one database file, one table of
// (box, key, value) rows. Box names, keys and values only ever travel as bound
// parameters. WAL with synchronous=FULL makes each write durable when the call
// returns. Only a file SQLite reports corrupt (or not a database) is moved
// aside and replaced; one that is locked, read-only or on a full disk is left
// as it is, read where it can be, and the writes it refuses are kept in
// memory for the run and tried again.
#include "platform/analytics/analytics.h"
#include "platform/base/log.h"
#include "platform/store/desktop/sqlite_handles.h"
#include "platform/store/kvstore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

namespace orv {
namespace {
namespace fs = std::filesystem;

const char* const kSchema = "CREATE TABLE IF NOT EXISTS kv ("
                            " box TEXT NOT NULL, key TEXT NOT NULL, value TEXT NOT NULL,"
                            " PRIMARY KEY (box, key)) WITHOUT ROWID";

bool isCorruption(int rc) {
    rc &= 0xff;
    return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
}

void bindText(sqlite3_stmt* st, int index, const std::string& s) {
    sqlite3_bind_text(st, index, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

std::string columnText(sqlite3_stmt* st, int col) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(st, col))) : std::string();
}

// A path as the path part of a file: URI (every byte but plain ones escaped).
std::string uriPath(const fs::path& path) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : fs::absolute(path).string()) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '/' || c == '.' || c == '-' || c == '_';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0xF];
        }
    }
    return out;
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
    for (int n = 2; fs::exists(candidate, ec) && n < 1000; ++n) {
        candidate = base;
        candidate += "-";
        candidate += std::to_string(n);
    }
    return candidate;
}

class SqliteStore;

class SqliteBox final : public KeyValueBox {
public:
    SqliteBox(SqliteStore& store, std::string name) : store_(store), name_(std::move(name)) {}
    std::optional<std::string> get(const std::string& key) override;
    void set(const std::string& key, const std::string& value) override;
    void remove(const std::string& key) override;
    void clear() override;
    std::vector<std::string> keys() override;
    void write(const BoxWrites& writes) override;

private:
    SqliteStore& store_;
    std::string name_;
};

// Writes the file did not take: kept here for the rest of the run, read in
// preference to the file, and written again with the next write.
struct Unsaved {
    bool cleared = false;                                   // the file's rows no longer count
    std::map<std::string, std::optional<std::string>> rows; // nothing: removed
};

enum class OpenOutcome { Ok, Corrupt, Unusable };
// Writable; read-only; read-only without locks or the shared-memory file, for
// a directory where not even that file can be made (never used while a
// write-ahead log holds rows it would not see).
enum class OpenMode { Write, Read, Immutable };

class SqliteStore final : public KeyValueStore {
public:
    SqliteStore(fs::path path, StoreNotice* notice) : path_(std::move(path)), notice_(notice) {
        // A link or anything but a plain file in the store's place is not
        // ours to write into (a link could lead to any other database), nor
        // to move aside: the run plays on without keeping progress.
        if (const std::string why = notOurFile(); !why.empty()) {
            logLine("kvstore: " + why + "; keeping the boxes in memory, progress will not be kept");
            fallback_ = makeMemoryStore();
            degrade("inMemory");
            return;
        }
        createPrivately();
        // A store another program holds, or a disk full for a moment, may be
        // fine a moment later; only a file SQLite calls corrupt is replaced.
        for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
            const OpenOutcome outcome = openClean(OpenMode::Write);
            if (outcome == OpenOutcome::Ok) return;
            if (outcome == OpenOutcome::Corrupt) {
                recover();
                return;
            }
        }
        // Still unusable: what is there is read, nothing new is kept.
        // Without locks only when no other program holds the file: it could be
        // half way through a write.
        if (openClean(OpenMode::Read) == OpenOutcome::Ok ||
            (!lockedByOther() && openClean(OpenMode::Immutable) == OpenOutcome::Ok)) {
            logLine("kvstore: " + path_.string() + " can only be read; progress will not be kept");
            degrade("readOnly");
            return;
        }
        logLine("kvstore: " + path_.string() + " cannot be opened; keeping the boxes in memory");
        fallback_ = makeMemoryStore();
        degrade("inMemory");
    }

    KeyValueBox& open(const std::string& boxName) override {
        auto& slot = boxes_[boxName];
        if (!slot) slot = std::make_unique<SqliteBox>(*this, boxName);
        return *slot;
    }

    [[nodiscard]] bool keepsWrites() const override { return !degraded_; }

    std::optional<std::string> get(const std::string& box, const std::string& key) {
        if (fallback_) return fallback_->open(box).get(key);
        if (auto u = unsaved_.find(box); u != unsaved_.end()) {
            if (auto r = u->second.rows.find(key); r != u->second.rows.end()) return r->second;
            if (u->second.cleared) return std::nullopt;
        }
        std::optional<std::string> out;
        run(
            [&] {
                sqlite::StmtUse use(get_.get());
                bindText(use.get(), 1, box);
                bindText(use.get(), 2, key);
                int rc = sqlite3_step(use.get());
                if (rc == SQLITE_ROW) out = columnText(use.get(), 0);
                return rc == SQLITE_ROW ? SQLITE_OK : rc;
            },
            "get");
        if (fallback_) return fallback_->open(box).get(key);
        return out;
    }

    void set(const std::string& box, const std::string& key, const std::string& value) {
        write(
            box, [&] { return setRow(box, key, value); }, [&](Unsaved& u) { u.rows[key] = value; },
            [&](KeyValueBox& b) { b.set(key, value); }, "set");
    }

    void remove(const std::string& box, const std::string& key) {
        write(
            box, [&] { return removeRow(box, key); },
            [&](Unsaved& u) { u.rows[key] = std::nullopt; }, [&](KeyValueBox& b) { b.remove(key); },
            "remove");
    }

    // One transaction: a kill before its commit leaves none of the rows.
    void writeAll(const std::string& box, const BoxWrites& writes) {
        write(
            box, [&] { return inTransaction([&] { return writeRows(box, writes); }); },
            [&](Unsaved& u) {
                for (const auto& [key, value] : writes)
                    u.rows[key] = value;
            },
            [&](KeyValueBox& b) { b.write(writes); }, "write");
    }

    void clear(const std::string& box) {
        write(
            box, [&] { return clearBox(box); },
            [&](Unsaved& u) {
                u.cleared = true;
                u.rows.clear();
            },
            [&](KeyValueBox& b) { b.clear(); }, "clear");
    }

    std::vector<std::string> keys(const std::string& box) {
        if (fallback_) return fallback_->open(box).keys();
        std::vector<std::string> out;
        const auto u = unsaved_.find(box);
        if (u == unsaved_.end() || !u->second.cleared) {
            run(
                [&] {
                    out.clear();
                    sqlite::StmtUse use(keys_.get());
                    bindText(use.get(), 1, box);
                    int rc;
                    while ((rc = sqlite3_step(use.get())) == SQLITE_ROW)
                        out.push_back(columnText(use.get(), 0));
                    return rc;
                },
                "keys");
            if (fallback_) return fallback_->open(box).keys();
        }
        if (u == unsaved_.end()) return out;
        std::set<std::string> merged(out.begin(), out.end());
        for (const auto& [key, value] : u->second.rows) {
            if (value)
                merged.insert(key);
            else
                merged.erase(key);
        }
        return {merged.begin(), merged.end()};
    }

private:
    static constexpr int kOpenAttempts = 2;
    static constexpr int kStartBusyMs = 1000;
    static constexpr int kPlayBusyMs = 250;

    int setRow(const std::string& box, const std::string& key, const std::string& value) {
        sqlite::StmtUse use(set_.get());
        bindText(use.get(), 1, box);
        bindText(use.get(), 2, key);
        bindText(use.get(), 3, value);
        return sqlite3_step(use.get());
    }
    int removeRow(const std::string& box, const std::string& key) {
        sqlite::StmtUse use(remove_.get());
        bindText(use.get(), 1, box);
        bindText(use.get(), 2, key);
        return sqlite3_step(use.get());
    }
    int clearBox(const std::string& box) {
        sqlite::StmtUse use(clear_.get());
        bindText(use.get(), 1, box);
        return sqlite3_step(use.get());
    }

    static bool done(int rc) { return rc == SQLITE_DONE || rc == SQLITE_OK; }

    int writeRows(const std::string& box, const BoxWrites& writes) {
        for (const auto& [key, value] : writes) {
            const int rc = value ? setRow(box, key, *value) : removeRow(box, key);
            if (!done(rc)) return rc;
        }
        return SQLITE_DONE;
    }

    // Runs `body` between BEGIN and COMMIT; anything that fails rolls the
    // whole of it back and is the result.
    int inTransaction(const std::function<int()>& body) {
        int rc = sqlite3_exec(db_.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return rc;
        rc = body();
        if (done(rc)) rc = sqlite3_exec(db_.get(), "COMMIT", nullptr, nullptr, nullptr);
        if (!done(rc)) sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        return rc;
    }

    // Why the store's file, or one of SQLite's files beside it, is not a
    // file of ours; empty when they are plain files or not there yet.
    [[nodiscard]] std::string notOurFile() const {
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
            fs::path file = path_;
            file += suffix;
            struct stat st {};
            if (::lstat(file.c_str(), &st) != 0) continue;
            if (S_ISLNK(st.st_mode)) return file.string() + " is a symbolic link";
            if (!S_ISREG(st.st_mode)) return file.string() + " is not a regular file";
        }
        return {};
    }

    // A new store is readable by this user only, as the game's other files;
    // SQLite gives its journal files the mode of the database file.
    void createPrivately() const {
        const int fd =
            ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) ::close(fd);
    }

    // Runs one statement; when it finds the file corrupt, the file is
    // replaced and the statement runs once more on the fresh one.
    bool run(const std::function<int()>& step, const char* what) {
        int rc = step();
        if (done(rc)) return true;
        if (isCorruption(rc)) {
            recover();
            if (fallback_) return false;
            rc = step();
            if (done(rc)) return true;
        }
        logLine(std::string("kvstore: ") + what + " failed: " + sqlite3_errstr(rc));
        return false;
    }

    void write(const std::string& box, const std::function<int()>& step,
               const std::function<void(Unsaved&)>& keep,
               const std::function<void(KeyValueBox&)>& inMemory, const char* what) {
        if (!fallback_) {
            if (readOnly_) reopenWritable();
            // Earlier writes the file refused go first, so the order holds.
            if (!unsaved_.empty() && !readOnly_) saveUnsaved();
            if (unsaved_.empty() && !readOnly_ && run(step, what)) return;
            if (!fallback_) {
                keep(unsaved_[box]);
                degrade("writeFailed");
                return;
            }
        }
        inMemory(fallback_->open(box));
    }

    // Writes everything kept in memory in one transaction; all or nothing.
    void saveUnsaved() {
        if (sqlite3_exec(db_.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
            return;
        bool ok = true;
        for (const auto& [box, u] : unsaved_) {
            if (ok && u.cleared) ok = done(clearBox(box));
            for (const auto& [key, value] : u.rows) {
                if (!ok) break;
                ok = done(value ? setRow(box, key, *value) : removeRow(box, key));
            }
        }
        if (ok && sqlite3_exec(db_.get(), "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) {
            unsaved_.clear();
            degraded_ = false;
            logLine("kvstore: the kept writes are saved");
            return;
        }
        sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    }

    // A read-only start tries for the writable file again, at most once every
    // 16 writes (opening checks the whole file). When that fails the
    // read-only connection goes on as it was, with what the run kept.
    void reopenWritable() {
        if (++writesSinceReopen_ < 16) return;
        writesSinceReopen_ = 0;
        openClean(OpenMode::Write, kPlayBusyMs);
    }

    // Progress is no longer kept: said once per run, to the log, to analytics
    // and to whoever shows it to the player.
    void degrade(const char* why) {
        degraded_ = true;
        if (told_) return;
        told_ = true;
        trackEvent(std::string(why), "kvstore");
        if (notice_) notice_->progressNotKept();
    }

    // Opens the file and proves it sound; only then does the new connection
    // take the place of the one open before (which anything but Ok leaves).
    OpenOutcome openClean(OpenMode mode, int busyMs = kStartBusyMs) {
        const bool readOnly = mode != OpenMode::Write;
        std::string name = path_.string();
        // Never through a link that took the file's place since the start.
        int flags = SQLITE_OPEN_NOFOLLOW |
                    (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        if (mode == OpenMode::Immutable) {
            std::error_code ec;
            fs::path wal = path_;
            wal += "-wal";
            if (fs::exists(wal, ec) && fs::file_size(wal, ec) > 0) return OpenOutcome::Unusable;
            name = "file:" + uriPath(path_) + "?immutable=1";
            flags |= SQLITE_OPEN_URI;
        }
        sqlite3* raw = nullptr;
        int rc = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
        sqlite::Db db(raw);
        if (rc != SQLITE_OK) return outcomeOf(rc);
        sqlite3_extended_result_codes(db.get(), 1);
        sqlite3_busy_timeout(db.get(), busyMs);
        if (!readOnly) {
            // A file that cannot switch to WAL (its directory is read-only) is
            // not damaged: it is opened read-only below.
            if ((rc = singleRow(db.get(), "PRAGMA journal_mode=WAL", "wal", SQLITE_CANTOPEN)) !=
                SQLITE_OK)
                return outcomeOf(rc);
            if ((rc = sqlite3_exec(db.get(), "PRAGMA synchronous=FULL", nullptr, nullptr,
                                   nullptr)) != SQLITE_OK)
                return outcomeOf(rc);
            if ((rc = sqlite3_exec(db.get(), kSchema, nullptr, nullptr, nullptr)) != SQLITE_OK)
                return outcomeOf(rc);
        }
        if ((rc = singleRow(db.get(), "PRAGMA quick_check", "ok", SQLITE_CORRUPT)) != SQLITE_OK)
            return outcomeOf(rc);
        sqlite::Stmt get =
            sqlite::prepare(db.get(), "SELECT value FROM kv WHERE box = ?1 AND key = ?2");
        sqlite::Stmt set = sqlite::prepare(
            db.get(), "INSERT INTO kv (box, key, value) VALUES (?1, ?2, ?3)"
                      " ON CONFLICT (box, key) DO UPDATE SET value = excluded.value");
        sqlite::Stmt remove =
            sqlite::prepare(db.get(), "DELETE FROM kv WHERE box = ?1 AND key = ?2");
        sqlite::Stmt clear = sqlite::prepare(db.get(), "DELETE FROM kv WHERE box = ?1");
        sqlite::Stmt keys =
            sqlite::prepare(db.get(), "SELECT key FROM kv WHERE box = ?1 ORDER BY key");
        if (!get || !set || !remove || !clear || !keys) {
            // A read-only file without the table (never written) or a foreign one.
            rc = sqlite3_errcode(db.get());
            return outcomeOf(rc == SQLITE_OK ? SQLITE_ERROR : rc);
        }
        // During play a write waits briefly for another program's lock: the
        // frame must go on, and a refused write is kept and tried again.
        sqlite3_busy_timeout(db.get(), kPlayBusyMs);
        closeDb();
        get_ = std::move(get);
        set_ = std::move(set);
        remove_ = std::move(remove);
        clear_ = std::move(clear);
        keys_ = std::move(keys);
        db_ = std::move(db);
        readOnly_ = readOnly;
        return OpenOutcome::Ok;
    }

    OpenOutcome outcomeOf(int rc) {
        lastFailure_ = rc;
        return isCorruption(rc) ? OpenOutcome::Corrupt : OpenOutcome::Unusable;
    }
    [[nodiscard]] bool lockedByOther() const {
        return (lastFailure_ & 0xff) == SQLITE_BUSY || (lastFailure_ & 0xff) == SQLITE_LOCKED;
    }

    // SQLITE_OK when the statement's one row reads `expected`, `mismatch`
    // when it reads otherwise (quick_check's list of damage is corruption).
    static int singleRow(sqlite3* db, const char* sql, const char* expected, int mismatch) {
        sqlite::Stmt st = sqlite::prepare(db, sql);
        if (!st)
            return sqlite3_errcode(db) == SQLITE_OK ? SQLITE_ERROR : sqlite3_extended_errcode(db);
        const int rc = sqlite3_step(st.get());
        if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? SQLITE_ERROR : rc;
        return columnText(st.get(), 0) == expected ? SQLITE_OK : mismatch;
    }

    void closeDb() {
        // Statements first: the connection closes only when they are gone.
        get_.reset();
        set_.reset();
        remove_.reset();
        clear_.reset();
        keys_.reset();
        db_.reset();
    }

    // Moves the corrupt file (with its journal files) aside under a dated
    // name and starts a fresh one; if even that fails the boxes live in
    // memory for this run. Either way the game goes on.
    void recover() {
        closeDb();
        const fs::path aside = asideName(path_);
        std::error_code ec;
        bool moved = false;
        if (fs::exists(fs::symlink_status(path_, ec))) {
            fs::rename(path_, aside, ec);
            moved = !ec;
        }
        for (const char* suffix : {"-wal", "-shm"}) {
            fs::path side = path_;
            side += suffix;
            fs::path sideAside = aside;
            sideAside += suffix;
            std::error_code ignored;
            if (fs::exists(side, ignored)) fs::rename(side, sideAside, ignored);
        }
        logLine("kvstore: " + path_.string() + " is damaged" +
                (moved ? ", moved aside as " + aside.filename().string() : std::string()));
        trackEvent(std::string("corruptMovedAside"), "kvstore");
        if (openClean(OpenMode::Write) == OpenOutcome::Ok) return;
        logLine("kvstore: no usable database file; keeping the boxes in memory");
        fallback_ = makeMemoryStore();
        degrade("inMemory");
    }

    fs::path path_;
    StoreNotice* notice_;
    sqlite::Stmt get_, set_, remove_, clear_, keys_;
    sqlite::Db db_;
    bool readOnly_ = false;
    bool degraded_ = false;
    bool told_ = false;
    int writesSinceReopen_ = 0;
    int lastFailure_ = SQLITE_OK; // of the last open that failed
    std::map<std::string, Unsaved> unsaved_;
    std::unique_ptr<KeyValueStore> fallback_;
    std::map<std::string, std::unique_ptr<SqliteBox>> boxes_;

public:
    ~SqliteStore() override { closeDb(); }
};

std::optional<std::string> SqliteBox::get(const std::string& key) {
    return store_.get(name_, key);
}
void SqliteBox::set(const std::string& key, const std::string& value) {
    store_.set(name_, key, value);
}
void SqliteBox::remove(const std::string& key) {
    store_.remove(name_, key);
}
void SqliteBox::clear() {
    store_.clear(name_);
}
std::vector<std::string> SqliteBox::keys() {
    return store_.keys(name_);
}
void SqliteBox::write(const BoxWrites& writes) {
    store_.writeAll(name_, writes);
}

} // namespace

std::unique_ptr<KeyValueStore> makeSqliteStore(const std::string& databasePath,
                                               StoreNotice* notice) {
    return std::make_unique<SqliteStore>(databasePath, notice);
}

} // namespace orv
