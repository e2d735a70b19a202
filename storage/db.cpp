/*
 * Keeps counters, word progress and flags in one key-value box, finding each record by turning a
 * role name into its key through the tables that open fills. Numbers pass through the scrambled
 * encoding on the way in and out, while a flag is stored as a fixed text and compared as it is.
 * Changes to single records go through read and store, so a running writeTogether can queue writes
 * and still show them to later reads. Before open and after close, the getters give their defaults
 * and changes are dropped.
 */
#include "storage/db.h"

#include "platform/analytics/analytics.h"
#include "platform/store/kvstore.h"
#include "platform/time/random.h"
#include "storage/db_keys.h"
#include "storage/number_code.h"

#include <algorithm>
#include <charconv>

namespace orv {

namespace {

// Stored once under "A1" for whoever opens the saved data.
constexpr const char* kNote =
    "Hello there, curious explorer! You have found the place where Orvinda keeps your "
    "progress: your hints, the words you have solved in every language and a few small "
    "markers for things you have already done. We are glad you are interested in how the "
    "game works, and we understand the temptation to change a number or two. Please do not. "
    "The values you see here are scrambled and checked every time the game reads them, so a "
    "change almost never does what you hope: an edited counter simply goes back to zero, a "
    "changed marker counts as never set, and you may lose hints or progress that you earned "
    "fairly. If you are stuck on a word, the game gives you free hints for small favours, and "
    "every tenth word pays a bonus. If you have found a problem, think something is unfair, or "
    "just want to tell us what you would like to see in the next update, write to us through "
    "the contact page of our website instead. We read every message and we love hearing from "
    "players. Thank you for playing, and have fun with the pictures!";

// The whole text must be one decimal number: "12" gives 12 and "-3" gives -3, while "12a", " 12"
// and the empty text give nothing.
std::optional<std::int64_t> parseNumber(const std::string& text) {
    std::int64_t v = 0;
    const char* b = text.data();
    const char* e = b + text.size();
    auto [end, ec] = std::from_chars(b, e, v);
    if (ec != std::errc() || end != e || text.empty()) return std::nullopt;
    return v;
}

// Narrows a stored 64-bit number without wrapping: -3 becomes 0 and 5000000000 becomes 2147483647.
int clampToInt(std::int64_t v) {
    return static_cast<int>(std::clamp<std::int64_t>(v, 0, INT32_MAX));
}

} // namespace

void Db::open(const Rules& rules, KeyValueStore& store, const LanguageSource& scoresLanguage,
              HintGainListener* gains) {
    rules_ = &rules;
    box_ = &store.open(rules.dbName);
    language_ = &scoresLanguage;
    gains_ = gains;
    // A test build starts from nothing on every start.
    if (rules.testDb) box_->clear();
    // The platform's boxes save every write at once: nothing to switch on.
    dbid_.clear();
    dbkeys_.clear();
    // Every row gets a key, but only rows with an expected value enter dbkeys_. Membership there
    // is how the flag methods tell a flag from a counter.
    for (const DbKeyRow& row : dbKeyTable()) {
        dbid_[row.role] = row.key;
        if (row.expected[0] != '\0') dbkeys_[row.key] = row.expected;
    }
    // Comes last because it needs the box, the rules and the filled key table.
    initializeDb();
}

void Db::close() {
    // Writes still held are dropped here, not sent to the box.
    held_.clear();
    together_ = 0;
    box_ = nullptr;
    language_ = nullptr;
    rules_ = nullptr;
    dbid_.clear();
    dbkeys_.clear();
    gains_ = nullptr;
}

void Db::initializeDb() {
    if (!box_ || !rules_) return;
    // A fresh store gets its starting counters in one write, flushed once.
    BoxWrites rows;
    // Queues a counter only when its record is absent, so a player who has spent everything keeps
    // the stored 0 instead of getting the starting amount again.
    auto initial = [&](const char* role, std::int64_t value) {
        const auto key = recordKey(role);
        if (key && !box_->get(*key)) rows.emplace_back(*key, hideNum(value));
    };
    initial("coins", rules_->standardCoins);
    initial("bombs", rules_->hintStartValues.bomb);
    initial("reveals", rules_->hintStartValues.reveal);
    if (!box_->get(dbNoteKey)) rows.emplace_back(dbNoteKey, kNote);
    if (!rows.empty()) box_->write(rows);
}

void Db::writeTogether(const std::function<void()>& writes) {
    ++together_;
    writes();
    // With one call inside another the count goes 1, 2, 1, 0: the inner call returns here at 1 and
    // leaves its writes queued for the outer one.
    if (--together_ > 0 || !box_) return; // the outermost call writes
    BoxWrites rows;
    rows.swap(held_);
    if (!rows.empty()) box_->write(rows);
}

std::optional<std::string> Db::read(const std::string& key) {
    // The latest held write of the key wins, as it will in the box.
    for (auto it = held_.rbegin(); it != held_.rend(); ++it)
        if (it->first == key) return it->second;
    // Reached only when no held write names the key. A held removal has already returned nothing
    // above, even if the box still has the old value.
    return box_ ? box_->get(key) : std::nullopt;
}

void Db::store(const std::string& key, std::optional<std::string> value) {
    if (!box_) return;
    if (together_ > 0) {
        held_.emplace_back(key, std::move(value));
    } else if (value) {
        box_->set(key, *value);
    } else {
        box_->remove(key);
    }
}

// The same number can give a different text on each call, so numbers must be compared after
// decoding, not as stored text.
std::string Db::hideNum(std::int64_t n) {
    // The game's one random generator draws the digits, like every other draw.
    return numcode::encode(n, [](int lo, int hi) { return static_cast<int>(randomInt(lo, hi)); });
}

std::string Db::hideNum(const std::string& numericText) {
    return hideNum(parseNumber(numericText).value_or(0));
}

std::int64_t Db::getNum(const std::optional<std::string>& encoded) {
    if (!encoded) return 0;
    if (auto v = numcode::decode(*encoded)) return *v;
    // Edited by hand (or damaged): the read yields 0 and the next change
    // stores a fresh encoding.
    trackEvent("haxxwarning_lengthmismatch", "db");
    return 0;
}

// A missing key or number makes this do nothing. A negative number is stored as given; the counter
// and score readers raise it to their own minimum.
void Db::updateNum(const std::optional<std::string>& key, std::optional<std::int64_t> n) {
    if (!box_ || !key || !n) return;
    store(*key, hideNum(*n));
}

void Db::changeNum(const std::optional<std::string>& key, std::optional<std::int64_t> change) {
    if (!box_ || !key || !change) return;
    // The sum starts from a held value if there is one, so two changes of 5 inside one
    // writeTogether add up to 10. With 3 stored, a change of -5 stores 0; a damaged record counts
    // as 0, so adding 5 stores 5.
    const std::int64_t sum = getNum(read(*key)) + *change;
    store(*key, hideNum(std::max<std::int64_t>(sum, 0)));
}

std::optional<std::string> Db::recordKey(const std::string& role) const {
    auto it = dbid_.find(role);
    if (it == dbid_.end()) return std::nullopt;
    return it->second;
}

int Db::readCounter(const std::string& role) {
    const auto key = recordKey(role);
    if (!box_ || !key) return 0;
    return clampToInt(getNum(read(*key)));
}

int Db::getCoins() {
    return readCounter("coins");
}
int Db::getBombs() {
    return readCounter("bombs");
}
int Db::getReveals() {
    return readCounter("reveals");
}

void Db::changeCoins(int change) {
    changeNum(recordKey("coins"), change);
}

void Db::changeBombs(int change, bool silent) {
    changeNum(recordKey("bombs"), change);
    // Told after the change is stored or held, so a listener that asks for the count gets the new
    // one.
    if (change > 0 && !silent && gains_) gains_->hintsGained(HintKind::Bomb, change);
}

void Db::changeReveals(int change, bool silent) {
    changeNum(recordKey("reveals"), change);
    if (change > 0 && !silent && gains_) gains_->hintsGained(HintKind::Reveal, change);
}

// Joins the category's key and the language's suffix, so each language has its own record. The
// language is asked for on every call, so a switch takes effect at the next read or write. A
// category or language without a row gives no key.
std::optional<std::string> Db::scoreKey(const std::string& prefixRole) const {
    const auto prefix = recordKey(prefixRole);
    const std::string code = language_ ? language_->currentLanguage() : std::string("en");
    const auto suffix = recordKey("lang_" + code);
    if (!prefix || !suffix) return std::nullopt;
    return *prefix + *suffix;
}

int Db::readScore(const std::string& prefixRole) {
    const auto key = scoreKey(prefixRole);
    if (!box_ || !key) return 1;
    // Word numbers start at 1: nothing stored, 0 (a restart) or anything
    // below reads as the first word.
    const std::int64_t v = getNum(read(*key));
    return v < 1 ? 1 : clampToInt(v);
}

void Db::writeScore(const std::string& prefixRole, std::optional<int> value, bool force) {
    const int v = value.value_or(0);
    // Progress only moves up unless forced: with 5 stored, 3 is ignored and 7 is written, but
    // force writes the 3 as well. An absent record reads as 1, so an unforced 1 writes nothing.
    if (readScore(prefixRole) < v || force) updateNum(scoreKey(prefixRole), v);
}

int Db::getScore(const std::string& category) {
    return readScore("score_" + category);
}
int Db::getCompletedScore(const std::string& category) {
    return readScore("completedscore_" + category);
}

void Db::updateScore(const std::string& category, std::optional<int> value, bool force) {
    writeScore("score_" + category, value, force);
}

void Db::updateCompletedScore(const std::string& category, std::optional<int> value, bool force) {
    writeScore("completedscore_" + category, value, force);
}

// Anything but an exact match with the expected text reads as not set, and so does a role that
// names no flag.
bool Db::isUnlocked(const std::optional<std::string>& flag) {
    if (!box_ || !flag) return false;
    const auto key = recordKey(*flag);
    if (!key) return false;
    auto expected = dbkeys_.find(*key);
    if (expected == dbkeys_.end()) return false;
    const auto stored = read(*key);
    return stored && *stored == expected->second;
}

void Db::unlock(const std::string& flag) {
    const auto key = recordKey(flag);
    if (!box_ || !key) return;
    auto expected = dbkeys_.find(*key);
    if (expected == dbkeys_.end()) return; // only flags can be set
    store(*key, expected->second);
    // Sent on every call, even when the flag was already set.
    trackEvent("unlocked_" + flag, "db");
}

void Db::lock(const std::string& flag) {
    const auto key = recordKey(flag);
    // The dbkeys_ check keeps a counter's role name from deleting that counter.
    if (!box_ || !key || !dbkeys_.contains(*key)) return;
    store(*key, std::nullopt);
    trackEvent("locked_" + flag, "db");
}

} // namespace orv
