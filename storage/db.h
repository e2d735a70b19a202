#pragma once
// The game store: coin, bomb and reveal counters, the current and highest
// word of every category in every language, and yes/no flags, kept in the
// key-value box "snd". Records live under opaque keys, numbers in a scrambled
// form with a checked length, flags as one exact long value each.
#include "platform/store/kvstore.h"
#include "setup/rules.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace orv {

// Role name -> record key (or two-digit language suffix for "lang_<code>").
using DbIdTable = std::map<std::string, std::string>;
// Flag record key -> the flag's expected value.
using DbKeysTable = std::map<std::string, std::string>;

// Told of every gain of hints that is not silent: its kind and the amount.
// Start-up's shows the hint-gain popup and the new count on the hint button.
class HintGainListener {
public:
    virtual void hintsGained(HintKind kind, int amount) = 0;

protected:
    ~HintGainListener() = default;
};

// Gives the language whose scores the store reads and writes. Start-up's
// answers with the game's current language.
class LanguageSource {
public:
    [[nodiscard]] virtual std::string currentLanguage() const = 0;

protected:
    ~LanguageSource() = default;
};

class Db {
public:
    // Loading: opens the box named by the rules' dbName, clears it in test
    // builds (testDb), sets up dbid and dbkeys and runs initializeDb, which
    // starts the counters from `rules`; they outlive the open store.
    // `scoresLanguage` gives the language whose scores are read and written
    // and `gains`, when given, hears of every gain that is not silent: both
    // until close.
    void open(const Rules& rules, KeyValueStore& store, const LanguageSource& scoresLanguage,
              HintGainListener* gains = nullptr);
    // Forgets the box (the store object stays with its owner).
    void close();
    [[nodiscard]] bool isOpen() const { return box_ != nullptr; }

    // Writes the starting counters and the note, each only when absent.
    void initializeDb();

    // Runs `writes`; what they store reaches the box in one write when they
    // are done (reads in between see it), so whatever ends the run keeps all
    // of it or none: a solved level and its bonus go together.
    void writeTogether(const std::function<void()>& writes);

    // Number encoding.
    [[nodiscard]] std::string hideNum(std::int64_t n);
    [[nodiscard]] std::string hideNum(const std::string& numericText); // not a number: 0
    // Nothing gives 0; a rejected text gives 0 and sends a "haxxwarning_" event.
    [[nodiscard]] std::int64_t getNum(const std::optional<std::string>& encoded);
    void updateNum(const std::optional<std::string>& key, std::optional<std::int64_t> n);
    void changeNum(const std::optional<std::string>& key, std::optional<std::int64_t> change);

    // Counters (never below 0).
    [[nodiscard]] int getCoins();
    [[nodiscard]] int getBombs();
    [[nodiscard]] int getReveals();
    void changeCoins(int change);
    void changeBombs(int change, bool silent = false);
    void changeReveals(int change, bool silent = false);

    // Progress per category in the current language (at least 1).
    [[nodiscard]] int getScore(const std::string& category);
    [[nodiscard]] int getCompletedScore(const std::string& category);
    void updateScore(const std::string& category, std::optional<int> value, bool force = false);
    void updateCompletedScore(const std::string& category, std::optional<int> value,
                              bool force = false);

    // Flags by role name ("first_play", "bonus_sms", "completed_arcade").
    [[nodiscard]] bool isUnlocked(const std::optional<std::string>& flag);
    void unlock(const std::string& flag);
    void lock(const std::string& flag);

    [[nodiscard]] const DbIdTable& dbid() const { return dbid_; }
    [[nodiscard]] const DbKeysTable& dbkeys() const { return dbkeys_; }
    [[nodiscard]] KeyValueBox* box() const { return box_; }

private:
    [[nodiscard]] std::optional<std::string> recordKey(const std::string& role) const;
    [[nodiscard]] std::optional<std::string> scoreKey(const std::string& prefixRole) const;
    [[nodiscard]] int readScore(const std::string& prefixRole);
    void writeScore(const std::string& prefixRole, std::optional<int> value, bool force);
    [[nodiscard]] int readCounter(const std::string& role);
    // The record as it stands, writes held for writeTogether included.
    [[nodiscard]] std::optional<std::string> read(const std::string& key);
    // Stores (nothing: removes) now, or with the rest of writeTogether.
    void store(const std::string& key, std::optional<std::string> value);

    KeyValueBox* box_ = nullptr;
    int together_ = 0; // writeTogether calls running
    BoxWrites held_;   // what they stored, in order
    const LanguageSource* language_ = nullptr;
    HintGainListener* gains_ = nullptr;
    DbIdTable dbid_;
    DbKeysTable dbkeys_;
    const Rules* rules_ = nullptr; // while open
};

// The key of the note for anyone who opens the stored data.
inline constexpr const char* dbNoteKey = "A1";

} // namespace orv
