/*
 * Exercises Db over an in-memory store: counters, scores and unlock flags, how they are encoded in
 * the box, and how they survive close and reopen. DbTest opens the store with fixed rules of 100
 * coins, 3 reveals and 4 bombs, and tests reach past Db through box() and key() to inspect or
 * damage raw records. Rules, language source and listener are handed over at open, so tests close
 * and reopen to change the rules or the listener, while the language code changes with the store
 * open. Warnings and unlock events are read back from the trace.
 */
#include "platform/base/trace.h"
#include "platform/store/kvstore.h"
#include "setup/rules.h"
#include "storage/db.h"
#include "tests/platform/pattern.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace orv {
namespace {

using testing::matchesWhole;

// The store over a memory box, with the rules a fresh install starts from.
class DbTest : public ::testing::Test {
protected:
    // The rules have to be set before the store is opened, as a fresh store takes its counters
    // from them; the trace is cleared last so that tests see only their own events.
    void SetUp() override {
        rules.standardCoins = 100;
        rules.hintStartValues = {3, 4};
        store = makeMemoryStore();
        openDb();
        trace().clear();
    }
    // db is declared before store and therefore destroyed after it, so it must be closed here
    // while the store still exists.
    void TearDown() override { db.close(); }
    void openDb(HintGainListener* gains = nullptr) { db.open(rules, *store, language, gains); }
    KeyValueBox& box() { return *db.box(); }
    std::string key(const std::string& role) { return db.dbid().at(role); }
    int warnings() {
        int n = 0;
        for (const auto& l : trace().linesOfKind("analytics"))
            if (l["event"].get<std::string>().rfind("db_haxxwarning_", 0) == 0) ++n;
        return n;
    }

    Db db; // the store under test
    Rules rules;
    std::unique_ptr<KeyValueStore> store;
    struct SettableLanguage final : LanguageSource {
        std::string code = "en";
        [[nodiscard]] std::string currentLanguage() const override { return code; }
    } language;
};

TEST_F(DbTest, FreshInstallHasStartingCountersAndTheNote) {
    EXPECT_EQ(db.getCoins(), 100);
    EXPECT_EQ(db.getBombs(), 4);
    EXPECT_EQ(db.getReveals(), 3);
    const auto note = box().get(dbNoteKey);
    ASSERT_TRUE(note);
    EXPECT_GT(note->size(), 800u);
    // Nothing readable: counters are not stored as plain digits.
    EXPECT_NE(*box().get(key("coins")), "100");
}

TEST_F(DbTest, SecondStartKeepsWhatWasPlayedButATestBuildStartsFresh) {
    db.changeBombs(-2);
    db.updateScore("arcade", 7);
    db.unlock("first_play");
    db.close();
    openDb();
    EXPECT_EQ(db.getBombs(), 2);
    EXPECT_EQ(db.getScore("arcade"), 7);
    EXPECT_TRUE(db.isUnlocked("first_play"));

    db.close();
    rules.testDb = true;
    openDb();
    EXPECT_EQ(db.getBombs(), 4);
    EXPECT_EQ(db.getScore("arcade"), 1);
    EXPECT_FALSE(db.isUnlocked("first_play"));
}

TEST_F(DbTest, KeyTableHasTheStatedForms) {
    std::set<std::string> keys, suffixes, values;
    // Language suffixes are left out of keys, so the totals below show that no two other roles
    // share a key, which would let one record overwrite another.
    for (const auto& [role, k] : db.dbid()) {
        if (role.rfind("lang_", 0) == 0) {
            EXPECT_TRUE(matchesWhole(k, "[0-9]{2}")) << role;
            suffixes.insert(k);
            continue;
        }
        EXPECT_TRUE(matchesWhole(k, "[A-Za-z0-9]+")) << role;
        if (role.rfind("bonus_", 0) == 0) {
            EXPECT_GE(k.size(), 10u) << role;
            EXPECT_LE(k.size(), 19u) << role;
        } else if (role == "first_play" || role == "facebookhintbuttonpressed") {
            EXPECT_EQ(k.size(), 19u) << role;
        } else {
            EXPECT_EQ(k.size(), 50u) << role;
        }
        keys.insert(k);
    }
    EXPECT_EQ(suffixes.size(), 7u);
    EXPECT_EQ(keys.size(), db.dbid().size() - 7);
    EXPECT_EQ(db.dbkeys().size(), 13u);
    for (const auto& [k, v] : db.dbkeys()) {
        EXPECT_TRUE(matchesWhole(v, "[0-9]{180}"));
        values.insert(v);
    }
    EXPECT_EQ(values.size(), db.dbkeys().size());
}

TEST_F(DbTest, HideNumOfNonNumbersEncodesZero) {
    EXPECT_EQ(db.getNum(db.hideNum("12")), 12);
    EXPECT_EQ(db.getNum(db.hideNum("twelve")), 0);
    EXPECT_EQ(db.getNum(db.hideNum("")), 0);
    // A record that was never stored also reads as 0, and none of these reads counts as an edited
    // record: the warnings stay at 0.
    EXPECT_EQ(db.getNum(std::nullopt), 0);
    EXPECT_EQ(warnings(), 0);
}

TEST_F(DbTest, EditedCounterReadsZeroWithAWarningAndHealsOnNextChange) {
    std::string stored = *box().get(key("reveals"));
    // One extra digit inside the stored text is enough to make it invalid; the counter then reads
    // 0 and not its old 3.
    stored.insert(40, "7");
    box().set(key("reveals"), stored);
    EXPECT_EQ(db.getReveals(), 0);
    EXPECT_EQ(warnings(), 1);
    db.changeReveals(2, true);
    // 0 + 2: the change starts from the value as read, not from the lost 3, and writes a valid
    // record again.
    EXPECT_EQ(db.getReveals(), 2);
}

TEST_F(DbTest, CountersNeverGoBelowZero) {
    db.changeBombs(-5);
    EXPECT_EQ(db.getBombs(), 0);
    db.changeCoins(-1000);
    EXPECT_EQ(db.getCoins(), 0);
    // The stored value is 0 and not -900, so 25 more gives 25.
    db.changeCoins(25);
    EXPECT_EQ(db.getCoins(), 25);
    db.changeNum(std::nullopt, 5);
    db.updateNum(key("coins"), std::nullopt);
    EXPECT_EQ(db.getCoins(), 25);
}

TEST_F(DbTest, OnlyANonSilentGainShowsThePurchasePopup) {
    struct Recorder final : HintGainListener {
        std::vector<std::pair<HintKind, int>> shown;
        void hintsGained(HintKind kind, int amount) override { shown.emplace_back(kind, amount); }
    } recorder;
    // The listener is passed at open, so the store is closed and opened again to install the
    // recorder. The recorder lives only as long as this test; the store is opened without it
    // further down, before the final close in TearDown.
    db.close();
    openDb(&recorder);
    const auto& shown = recorder.shown;
    db.changeBombs(2);
    db.changeBombs(2, true);
    db.changeBombs(-1);
    db.changeReveals(1);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], std::make_pair(HintKind::Bomb, 2));
    EXPECT_EQ(shown[1], std::make_pair(HintKind::Reveal, 1));
    EXPECT_EQ(db.getBombs(), 7);
    // Once closed the store tells nothing more; opened without a listener a
    // gain still counts.
    db.close();
    openDb();
    db.changeReveals(1);
    EXPECT_EQ(db.getReveals(), 5);
    EXPECT_EQ(shown.size(), 2u);
}

TEST_F(DbTest, ScoresStartAtOneAndUpdateOnlyUpwardsUnlessForced) {
    EXPECT_EQ(db.getScore("arcade"), 1);
    EXPECT_EQ(db.getCompletedScore("arcade"), 1);
    db.updateScore("arcade", 6);
    db.updateScore("arcade", 6);
    db.updateScore("arcade", 3);
    EXPECT_EQ(db.getScore("arcade"), 6);
    db.updateScore("arcade", 3, true);
    EXPECT_EQ(db.getScore("arcade"), 3);
    db.updateScore("arcade", 0, true); // a level restart reads back as word 1
    EXPECT_EQ(db.getScore("arcade"), 1);
    db.updateScore("arcade", std::nullopt, true);
    EXPECT_EQ(db.getScore("arcade"), 1);
    db.updateScore("arcade", -4, true); // a stored negative word is still word 1
    EXPECT_EQ(db.getScore("arcade"), 1);

    db.updateCompletedScore("arcade", 9);
    db.updateCompletedScore("arcade", 4);
    EXPECT_EQ(db.getCompletedScore("arcade"), 9);
    // A category without record keys cannot store anything.
    db.updateScore("nosuchcategory", 5);
    EXPECT_EQ(db.getScore("nosuchcategory"), 1);
}

TEST_F(DbTest, EachLanguageHasItsOwnProgress) {
    db.updateScore("arcade", 6);
    db.updateCompletedScore("arcade", 6);
    // No reopening: the store asks for the language after it was opened, so the same calls now
    // reach the German records, which start at 1.
    language.code = "de";
    EXPECT_EQ(db.getScore("arcade"), 1);
    EXPECT_EQ(db.getCompletedScore("arcade"), 1);
    db.updateScore("arcade", 2);
    language.code = "en";
    EXPECT_EQ(db.getScore("arcade"), 6);
    // The record key is the category prefix followed by the language suffix.
    EXPECT_TRUE(box().get(key("score_arcade") + key("lang_en")));
    EXPECT_TRUE(box().get(key("score_arcade") + key("lang_de")));
}

TEST_F(DbTest, FlagsReadSetOnlyWithTheirExactValue) {
    EXPECT_FALSE(db.isUnlocked("bonus_sms"));
    db.unlock("bonus_sms");
    EXPECT_TRUE(db.isUnlocked("bonus_sms"));
    const std::string k = key("bonus_sms");
    const std::string expected = *box().get(k);
    // Same length, but shifted by one character: a flag counts only when its value matches, not
    // when just some value is there.
    box().set(k, expected.substr(1) + "0");
    EXPECT_FALSE(db.isUnlocked("bonus_sms"));
    db.unlock("bonus_sms"); // setting again overwrites
    EXPECT_TRUE(db.isUnlocked("bonus_sms"));
    db.lock("bonus_sms");
    EXPECT_FALSE(db.isUnlocked("bonus_sms"));
    EXPECT_FALSE(box().get(k));

    EXPECT_FALSE(db.isUnlocked("no_such_flag"));
    EXPECT_FALSE(db.isUnlocked(std::nullopt));
    EXPECT_FALSE(db.isUnlocked("coins")); // a counter is not a flag

    std::vector<std::string> events;
    for (const auto& l : trace().linesOfKind("analytics"))
        events.push_back(l["event"]);
    EXPECT_NE(std::find(events.begin(), events.end(), "db_unlocked_bonus_sms"), events.end());
    EXPECT_NE(std::find(events.begin(), events.end(), "db_locked_bonus_sms"), events.end());
}

// Writes made together reach the box in one write at the end, reading back
// as written in between; nested calls write with the outermost.
TEST_F(DbTest, WritesMadeTogetherReachTheBoxAtOnceAtTheEnd) {
    // Passes everything on to the wrapped box and notes the row count of each write, with set and
    // remove counting as one row. get sees only what has been written, so a value read inside
    // writeTogether must come from rows still pending in Db.
    struct CountingBox final : KeyValueBox {
        KeyValueBox& inner;
        std::vector<size_t> writes; // rows per write
        explicit CountingBox(KeyValueBox& b) : inner(b) {}
        std::optional<std::string> get(const std::string& k) override { return inner.get(k); }
        void set(const std::string& k, const std::string& v) override {
            writes.push_back(1);
            inner.set(k, v);
        }
        void remove(const std::string& k) override {
            writes.push_back(1);
            inner.remove(k);
        }
        void clear() override { inner.clear(); }
        std::vector<std::string> keys() override { return inner.keys(); }
        void write(const BoxWrites& rows) override {
            writes.push_back(rows.size());
            inner.write(rows);
        }
    };
    struct CountingStore final : KeyValueStore {
        std::unique_ptr<KeyValueStore> inner = makeMemoryStore();
        std::unique_ptr<CountingBox> box;
        // Hands out the same box on each open, so the rows and the write counts outlast the close
        // and reopen below.
        KeyValueBox& open(const std::string& name) override {
            if (!box) box = std::make_unique<CountingBox>(inner->open(name));
            return *box;
        }
    } counting;
    db.close();
    db.open(rules, counting, language);
    // Opening a fresh store writes its starting records through this box too; they are dropped
    // from the count.
    counting.box->writes.clear();

    db.writeTogether([&] {
        db.updateScore("arcade", 11);
        db.updateCompletedScore("arcade", 11);
        db.writeTogether([&] { db.changeReveals(1, true); });
        db.changeBombs(1, true);
        db.changeBombs(2, true);
        db.unlock("first_play");
        EXPECT_TRUE(counting.box->writes.empty()) << "nothing written before the end";
        EXPECT_EQ(db.getScore("arcade"), 11);
        EXPECT_EQ(db.getReveals(), 4);
        // 4 + 1 + 2: the second bomb change has to build on the first although neither is in the
        // box yet.
        EXPECT_EQ(db.getBombs(), 7);
        EXPECT_TRUE(db.isUnlocked("first_play"));
    });
    // One write of six rows: the six changes touch five records, and the two to the bombs are both
    // counted.
    EXPECT_EQ(counting.box->writes, std::vector<size_t>{6});
    db.close();
    db.open(rules, counting, language);
    // Read after a reopen, so these values come from the box. For the bombs the later row has to
    // win: 7, not the 5 after the first change.
    EXPECT_EQ(db.getScore("arcade"), 11);
    EXPECT_EQ(db.getCompletedScore("arcade"), 11);
    EXPECT_EQ(db.getReveals(), 4);
    EXPECT_EQ(db.getBombs(), 7);
    EXPECT_TRUE(db.isUnlocked("first_play"));
    db.lock("first_play"); // and alone, each write at once
    EXPECT_EQ(counting.box->writes.back(), 1u);
    EXPECT_FALSE(db.isUnlocked("first_play"));
    db.close(); // before the store goes
}

} // namespace
} // namespace orv
