/*
 * Checks the helpers beneath the game: shuffling and random numbers, UTF-8 text, JSON decoding,
 * and file checks and writes. The helpers are free functions that share a clock, a random
 * sequence, a trace and a set of directories, so a test sets the clock or seed before it relies on
 * a draw. The JSON and file tests run on a scratch directory which their fixture puts in place of
 * the current directories and takes away afterwards. Some results are read back from the trace by
 * kind, and those counts expect no earlier lines of that kind.
 */
#include "platform/analytics/analytics.h"
#include "platform/base/files.h"
#include "platform/base/trace.h"
#include "platform/base/utf8.h"
#include "platform/engine/engine.h"
#include "platform/store/json.h"
#include "platform/time/random.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <numeric>

#include <unistd.h>

namespace orv {
namespace {

// Counts from 1, so a shuffled value says which place it came from: 1 stands for "a", 2 for "b".
std::vector<int> iota(int n) {
    std::vector<int> v(size_t(n), 0);
    std::iota(v.begin(), v.end(), 1);
    return v;
}

class HelpersTest : public ::testing::Test {};

TEST_F(HelpersTest, ShuffleReseedsFromTheWholeSecond) {
    setEpochSeconds(1'700'000'000);
    auto a = iota(12);
    // The result is an optional error, so false means the shuffle worked.
    ASSERT_FALSE(tableShuffle(&a));
    (void)randomInt(1, 100); // draws between shuffles do not matter: each reseeds
    // Half a second on, still the same whole second; the 600 ms further down make it 1.1 s and
    // cross into the next.
    advanceFrame(500);
    std::vector<std::string> b = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"};
    ASSERT_FALSE(tableShuffle(&b));
    // Same second, same length: the same permutation.
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_EQ(b[i], std::string(1, char('a' + a[i] - 1)));
    // Guards against a shuffle that leaves the order alone, which would pass the comparison above.
    EXPECT_NE(a, iota(12));
    auto sorted = a;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, iota(12)); // a permutation: nothing lost or doubled

    advanceFrame(600); // the next second starts another sequence
    auto c = iota(12);
    ASSERT_FALSE(tableShuffle(&c));
    EXPECT_NE(c, a);

    // The draw after a shuffle is fixed by the second too.
    setEpochSeconds(42);
    auto d = iota(3);
    (void)tableShuffle(&d);
    // Both shuffles handle three elements, so they use up equally many draws and leave the
    // sequence at the same point. That d is already mixed the second time does not matter.
    const long first = randomInt(1, 1000);
    (void)tableShuffle(&d);
    EXPECT_EQ(randomInt(1, 1000), first);
}

TEST_F(HelpersTest, ShuffleOfNothingReportsTheError) {
    // The element type is spelled out because nullptr gives the compiler nothing to deduce it
    // from.
    const auto err = tableShuffle<int>(nullptr);
    ASSERT_TRUE(err);
    EXPECT_EQ(*err, "table.shuffle() expected a table, got nil");
    std::vector<int> one = {7};
    EXPECT_FALSE(tableShuffle(&one));
    EXPECT_EQ(one, std::vector<int>{7});
}

TEST_F(HelpersTest, RandomIntStaysInRangeAndReachesBothEnds) {
    // A fixed seed makes the run repeatable. With five possible values, 2000 draws leave
    // practically no chance of missing an end.
    randomSeed(1);
    bool lo = false, hi = false;
    for (int i = 0; i < 2000; ++i) {
        const long v = randomInt(3, 7);
        ASSERT_GE(v, 3);
        ASSERT_LE(v, 7);
        lo = lo || v == 3;
        hi = hi || v == 7;
    }
    EXPECT_TRUE(lo && hi);
}

TEST_F(HelpersTest, Utf8CountsCutsAndUpperCasesByCharacter) {
    // Ten characters in twenty bytes: a byte count would give 20.
    EXPECT_EQ(utf8Length("åæøäöüéèçœ"), 10u);
    EXPECT_EQ(utf8Upper("åæøäöüéèçœ"), "ÅÆØÄÖÜÉÈÇŒ");
    // The sharp s stays as it is instead of growing to "SS", so the number of characters does not
    // change.
    EXPECT_EQ(utf8Upper("straße"), "STRAßE");
    // The dotless i takes two bytes and its capital one, so the result can be shorter in bytes
    // than the input.
    EXPECT_EQ(utf8Upper("ı"), "I");
    EXPECT_EQ(utf8Upper("word"), "WORD");
    // The literal is split because "\xffa" would be read as one longer hex escape.
    EXPECT_EQ(utf8Upper("\xff"
                        "a"),
              "\xff"
              "A"); // broken bytes survive

    // Places count characters from 1 with both ends included, and negative ones count from the
    // end: in the four characters used here, -2 to -1 is the third and fourth. A start of 0 or -99
    // is moved to the first character, an end of 99 to the last, and a start behind the end gives
    // an empty text.
    struct Sub {
        long i, j;
        const char* expect;
    };
    const Sub subs[] = {
        {1, 1, "k"},  {2, 3, "øå"}, {-2, -1, "åp"}, {3, -1, "åp"},
        {0, 2, "kø"}, {4, 99, "p"}, {3, 2, ""},     {-99, 1, "k"},
    };
    for (const auto& s : subs) {
        SCOPED_TRACE(std::to_string(s.i) + "," + std::to_string(s.j));
        EXPECT_EQ(utf8Sub("køåp", s.i, s.j), s.expect);
    }
    EXPECT_EQ(utf8Sub("køåp", 2), "øåp");
    // Characters of one, two and three bytes.
    EXPECT_EQ(utf8Chars("aé€"), (std::vector<std::string>{"a", "é", "€"}));
}

class JsonTest : public HelpersTest {
protected:
    void SetUp() override {
        HelpersTest::SetUp();
        // The process id keeps test programs running at the same time out of each other's files.
        root = std::filesystem::temp_directory_path() /
               ("orv-core-json-" + std::to_string(::getpid()));
        // Only "res" is made; "docs" and "tmp" are named below but do not exist, so a lookup in
        // Documents finds nothing.
        std::filesystem::create_directories(root / "res");
        saved = directories();
        setDirectories({root / "res", root / "docs", root / "tmp"});
        std::ofstream(root / "res" / "good.json") << R"({"arcade": ["a", "b"]})";
        // Stops inside an open array, so the file exists but cannot be parsed.
        std::ofstream(root / "res" / "bad.json") << R"({"arcade": [)";
        setAnalyticsPrintOnly(true);
    }
    void TearDown() override {
        setDirectories(saved);
        std::filesystem::remove_all(root);
        HelpersTest::TearDown();
    }
    std::filesystem::path root;
    Directories saved;
};

TEST_F(JsonTest, DecodesFilesAndTextsAndGivesNothingOnAnyFailure) {
    const auto good = getJson("good.json");
    ASSERT_TRUE(good);
    EXPECT_EQ((*good)["arcade"][1], "b");
    // With true as the second argument the string is the JSON itself, not a file name.
    EXPECT_EQ((*getJson(R"([1, 2])", true))[1], 2);
    EXPECT_EQ(jsonFile("good.json").value_or(""), R"({"arcade": ["a", "b"]})");

    EXPECT_FALSE(getJson("bad.json"));
    EXPECT_FALSE(getJson("absent.json"));
    EXPECT_FALSE(getJson("{nope", true));
    EXPECT_FALSE(jsonFile("absent.json"));
    const auto missing = trace().linesOfKind("missing");
    // One line for each of the four failing calls above, malformed text included.
    ASSERT_EQ(missing.size(), 4u);
    EXPECT_EQ(missing[0]["file"], "bad.json");
    EXPECT_EQ(missing[1]["file"], "absent.json");
}

// Brackets nested `depth` deep around `inner`: "[[1]]", or objects
// {"k":{"k":1}}.
std::string nested(int depth, bool objects, const std::string& inner = "1") {
    std::string text;
    // An object level takes six bytes, five to open and one to close; an array level needs only
    // two.
    text.reserve(size_t(depth) * 6 + inner.size());
    for (int i = 0; i < depth; ++i)
        text += objects ? "{\"k\":" : "[";
    text += inner;
    for (int i = 0; i < depth; ++i)
        text += objects ? '}' : ']';
    return text;
}

// Text from outside is refused past 64 levels while it is parsed: the deep
// cases would overflow the stack when the tree is copied, printed or freed.
TEST_F(JsonTest, NestingDeeperThanTheLimitIsRefusedLikeMalformedText) {
    struct Case {
        std::string name, text;
        bool decodes;
    };
    // The limit counts open containers, so 64 pass and 65 do not, even when the innermost is
    // empty. It holds along any path: 80 arrays in the second member are refused although the
    // first is flat. Length alone is no reason to refuse, as the 200000 character string shows.
    const Case cases[] = {
        {"64 arrays", nested(kMaxJsonDepth, false), true},
        {"65 arrays", nested(kMaxJsonDepth + 1, false), false},
        {"64 objects", nested(kMaxJsonDepth, true), true},
        {"65 objects", nested(kMaxJsonDepth + 1, true), false},
        {"an empty container on level 65", nested(kMaxJsonDepth, false, "[]"), false},
        {"150000 arrays", nested(150000, false), false},
        {"150000 open arrays, never closed", std::string(150000, '['), false},
        {"60000 objects under a good key",
         R"({"alert": "Hi", "custom": )" + nested(60000, true) + "}", false},
        {"deep in the second of two members", R"({"a": 1, "b": )" + nested(80, false) + "}", false},
        {"one long string", "[\"" + std::string(200000, 'x') + "\"]", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto value = decodeJson(c.text);
        EXPECT_EQ(value.has_value(), c.decodes);
        EXPECT_EQ(getJson(c.text, true).has_value(), c.decodes);
        if (value) {
            // Compared only where decoding succeeded, so the library's own parser and printer
            // never meet the deep texts.
            EXPECT_EQ(value->dump(), nlohmann::json::parse(c.text).dump());
        }
    }
    EXPECT_TRUE(decodeJsonObject(nested(kMaxJsonDepth, true)));
    EXPECT_FALSE(decodeJsonObject(nested(kMaxJsonDepth + 1, true)));
    // Three levels are well within the limit; this one is refused because its outermost value is
    // an array.
    EXPECT_FALSE(decodeJsonObject(nested(3, false)));
}

TEST_F(JsonTest, FileExistenceCheckSendsItsEvent) {
    EXPECT_TRUE(checkIfFileExists("good.json"));
    EXPECT_FALSE(checkIfFileExists("good.json", Dir::Documents));
    const auto events = trace().linesOfKind("analytics");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["event"], "filehandling_FileExists");
    EXPECT_EQ(events[1]["event"], "filehandling_FileDoesNOTExist");
}

TEST_F(JsonTest, TemporaryFilesBesideATargetAreNewEachTimeAndPrivate) {
    const auto target = root / "s.cfg";
    // Both are open together, so the second has to find a name the first has not taken.
    const TempFile a = createTempSibling(target, ".tmp"), b = createTempSibling(target, ".tmp");
    ASSERT_GE(a.fd, 0);
    ASSERT_GE(b.fd, 0);
    EXPECT_NE(a.path, b.path);
    for (const TempFile* t : {&a, &b}) {
        EXPECT_EQ(t->path.parent_path(), root);
        // The name is a dot, the target's name and the given ending, then a part that differs;
        // rfind from position 0 tests for a prefix.
        EXPECT_EQ(t->path.filename().string().rfind(".s.cfg.tmp", 0), 0u) << t->path;
        EXPECT_EQ(std::filesystem::file_size(t->path), 0u);
        // Read and write for the owner and nothing for others.
        EXPECT_EQ(std::filesystem::status(t->path).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        // The descriptor comes open for writing, and closing it and removing the file are left to
        // the caller.
        EXPECT_EQ(::write(t->fd, "x", 1), 1);
        ::close(t->fd);
        std::filesystem::remove(t->path);
    }
    // The parent directory is not created on the way: the failure shows as a descriptor of -1 and
    // an empty path.
    const TempFile none = createTempSibling(root / "absent" / "s.cfg", ".tmp");
    EXPECT_EQ(none.fd, -1);
    EXPECT_TRUE(none.path.empty());

    // A whole write leaves only its target.
    const auto before = std::distance(std::filesystem::directory_iterator(root), {});
    ASSERT_TRUE(writeFileAtomic(target, "sound=true"));
    EXPECT_EQ(readFile(target).value_or(""), "sound=true");
    // The target is new, so exactly one entry is added; a temporary file left behind would make it
    // two.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root), {}), before + 1);
}

} // namespace
} // namespace orv
