#pragma once
// Owning handles for SQLite connections and statements.
#include <sqlite3.h>

#include <memory>

namespace orv::sqlite {

struct CloseDb {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct FinalizeStmt {
    void operator()(sqlite3_stmt* st) const { sqlite3_finalize(st); }
};
using Db = std::unique_ptr<sqlite3, CloseDb>;
using Stmt = std::unique_ptr<sqlite3_stmt, FinalizeStmt>;

// Prepares one statement; null when it does not compile.
inline Stmt prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) {
        sqlite3_finalize(raw);
        return nullptr;
    }
    return Stmt(raw);
}

// Resets and clears the bindings when the statement goes out of use, so the
// next caller finds it fresh even after an early return.
class StmtUse {
public:
    explicit StmtUse(sqlite3_stmt* st) : st_(st) {}
    ~StmtUse() {
        sqlite3_reset(st_);
        sqlite3_clear_bindings(st_);
    }
    StmtUse(const StmtUse&) = delete;
    StmtUse& operator=(const StmtUse&) = delete;
    [[nodiscard]] sqlite3_stmt* get() const { return st_; }

private:
    sqlite3_stmt* st_;
};

} // namespace orv::sqlite
