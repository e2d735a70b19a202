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

// A stored text laid out as the encoder lays it out, with a scrambled value
// of our choosing and a length field that matches.
std::string laidOut(const std::string& T, int m, int a, int s) {
    auto fill = [](int n) { return std::string(static_cast<size_t>(n), '3'); };
    const std::string L = std::to_string(T.size());
    std::string body = fill(numcode::R1) + T + fill(numcode::R2) + L + std::to_string(L.size()) +
                       fill(numcode::R3) + std::to_string(m) + fill(numcode::R4) +
                       std::to_string(a) + fill(numcode::R5) + std::to_string(s) +
                       fill(numcode::R6);
    return body + std::to_string(body.size());
}

TEST(NumberCode, ExtremeValuesWithAConsistentLengthAreRejected) {
    // Values the encoder never writes; unscrambling them used to overflow.
    for (const char* T : {"9223372036854775807", "-9223372036854775808", "9223372036854775000",
                          "-9223372036854775000", "5188146770730811000"}) {
        EXPECT_EQ(numcode::decode(laidOut(T, 1, 1, 9)), std::nullopt) << T;
        EXPECT_EQ(numcode::decode(laidOut(T, 1, 9, 1)), std::nullopt) << T;
    }
    // The layout itself is sound: a small value decodes.
    EXPECT_EQ(numcode::decode(laidOut("100", 1, 5, 7)), 100 + numcode::B * 7 - numcode::A * 5);
}

} // namespace
} // namespace orv
