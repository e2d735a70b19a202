#include "storage/number_code.h"

#include <gtest/gtest.h>

#include <random>

#include <set>

namespace orv {
namespace {

// A seeded source, so every run draws the same digits.
numcode::DigitSource seeded(unsigned seed) {
    auto rng = std::make_shared<std::mt19937>(seed);
    return [rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(*rng); };
}

TEST(NumberCode, RoundTripsWithFreshDigitsEachTime) {
    const auto rng = seeded(12345);
    bool sawNegative = false;
    for (std::int64_t n : {0, 1, 3, 4, 100, 250}) {
        std::set<std::string> texts;
        for (int i = 0; i < 200; ++i) {
            const std::string t = numcode::encode(n, rng);
            ASSERT_EQ(numcode::decode(t), n) << t;
            // The body is 100..999 characters and closed by its own length.
            ASSERT_GE(t.size(), 103u);
            ASSERT_LE(t.size(), 1002u);
            EXPECT_EQ(t.substr(t.size() - 3), std::to_string(t.size() - 3));
            if (t.find('-') != std::string::npos) sawNegative = true;
            texts.insert(t);
        }
        EXPECT_GT(texts.size(), 190u) << "encodings of " << n << " should almost never repeat";
    }
    // Small numbers scramble below zero whenever B*s outweighs n*m + A*a.
    EXPECT_TRUE(sawNegative);
}

TEST(NumberCode, LargeNumbersKeepAThreeDigitLengthField) {
    const auto rng = seeded(7);
    for (std::int64_t n : {INT64_C(999999999), INT64_C(1) << 40, INT64_MAX / 16}) {
        const std::string t = numcode::encode(n, rng);
        EXPECT_EQ(numcode::decode(t), n);
        EXPECT_LE(t.size(), 1002u);
    }
}

TEST(NumberCode, AnyInsertionOrDeletionBeforeTheLengthFieldIsRejected) {
    const auto rng = seeded(99);
    const std::string t = numcode::encode(250, rng);
    const size_t bodyLength = t.size() - 3;
    for (size_t i = 0; i <= bodyLength; ++i) {
        std::string inserted = t;
        inserted.insert(i, "5");
        EXPECT_EQ(numcode::decode(inserted), std::nullopt) << "insert at " << i;
    }
    for (size_t i = 0; i < bodyLength; ++i) {
        std::string deleted = t;
        deleted.erase(i, 1);
        EXPECT_EQ(numcode::decode(deleted), std::nullopt) << "delete at " << i;
    }
}

TEST(NumberCode, GarbageIsRejectedNotCrashed) {
    for (const char* text : {"", "1", "123", "abc", "0003", "-12"})
        EXPECT_EQ(numcode::decode(text), std::nullopt) << text;
    // The right length but not digits where the fields are.
    std::string body(120, 'x');
    EXPECT_EQ(numcode::decode(body + "120"), std::nullopt);
    // A zero multiplier would divide by zero.
    const auto rng = seeded(3);
    std::string t = numcode::encode(4, rng);
    const int size = static_cast<int>(t.size()) - 3;
    t[static_cast<size_t>(size - (numcode::R6 + numcode::R5 + numcode::R4 + 3))] = '0';
    EXPECT_EQ(numcode::decode(t), std::nullopt);
}

} // namespace
} // namespace orv
