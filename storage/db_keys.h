#pragma once
// The game store's fixed key table: every record is stored under an opaque
// key, and a flag counts as set only when it holds its exact expected value.
#include <string>
#include <vector>

namespace orv {

struct DbKeyRow {
    const char* role;     // "coins", "score_arcade", "first_play", "lang_de", ...
    const char* key;      // record key (or, for "lang_*", the two-digit suffix)
    const char* expected; // 180 digits for flags, "" for every other row
};

// One row per role; roles and keys are all distinct.
[[nodiscard]] const std::vector<DbKeyRow>& dbKeyTable();

} // namespace orv
