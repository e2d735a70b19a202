#pragma once
// The scrambled text form in which the game store keeps numbers: the value is
// mixed with three random digits, buried between runs of random digits and
// closed by a three-digit length field that every read checks.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace orv::numcode {

// Run lengths of the six random-digit runs and the two mixing multipliers.
// Their sum keeps the body between 100 and 999 characters for every 64-bit
// number, so the length field always has exactly three digits.
inline constexpr int R1 = 23, R2 = 17, R3 = 11, R4 = 19, R5 = 13, R6 = 21;
inline constexpr std::int64_t A = 7, B = 5;

// Draws a whole number uniformly from lo to hi.
using DigitSource = std::function<int(int lo, int hi)>;

// The encoded text of n; `draw` gives the mixing digits and the runs.
[[nodiscard]] std::string encode(std::int64_t n, const DigitSource& draw);

// The number back, or nothing when the text is rejected (length field does
// not match the body, or a field is not what the encoder writes).
[[nodiscard]] std::optional<std::int64_t> decode(std::string_view text);

} // namespace orv::numcode
