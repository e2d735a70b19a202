/*
 * Hides a number in a long digit string and gets it back, keeping no state between calls. The
 * encoder writes the mixed value T, its length L and the length of L, called K, then the three
 * mixing digits, with random runs in between. The decoder works from the end, where the distances
 * up to K are fixed, and uses K to find L and L to find T.
 */
#include "storage/number_code.h"

#include <charconv>

namespace orv::numcode {
namespace {

std::string randomDigits(int count, const DigitSource& draw) {
    std::string s;
    s.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        s += static_cast<char>('0' + draw(0, 9));
    return s;
}

// Checked before parseInt because from_chars would accept a minus sign, as in a length field of
// "-12".
bool allDigits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

std::optional<std::int64_t> parseInt(std::string_view s) {
    std::int64_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

} // namespace

// The largest magnitude the encoder writes: numbers this large never occur in
// play, and the scrambled form of anything up to it stays in range.
constexpr std::int64_t kLimit = INT64_MAX / 16;

std::string encode(std::int64_t n, const DigitSource& draw) {
    // None of the three is drawn as 0; m in particular must not be, since decoding divides by it.
    const int m = draw(1, 9), a = draw(1, 9), s = draw(1, 9);
    const std::int64_t limit = kLimit;
    if (n > limit) n = limit;
    if (n < -limit) n = -limit;
    // For n = 50 with m = 3, a = 4 and s = 2 this gives 150 + 28 - 10 = 168.
    const std::int64_t v = n * m + A * a - B * s;
    const std::string T = std::to_string(v);
    // A minus sign counts as a character: "-38" has length 3.
    const std::string L = std::to_string(T.size());
    const std::string K = std::to_string(L.size());

    std::string body;
    body += randomDigits(R1, draw);
    body += T;
    body += randomDigits(R2, draw);
    body += L;
    body += K;
    body += randomDigits(R3, draw);
    body += static_cast<char>('0' + m);
    body += randomDigits(R4, draw);
    body += static_cast<char>('0' + a);
    body += randomDigits(R5, draw);
    body += static_cast<char>('0' + s);
    body += randomDigits(R6, draw);
    return body + std::to_string(body.size());
}

std::optional<std::int64_t> decode(std::string_view text) {
    if (text.size() < 4) return std::nullopt;
    const std::string_view lengthField = text.substr(text.size() - 3);
    const std::string_view body = text.substr(0, text.size() - 3);
    if (!allDigits(lengthField)) return std::nullopt;
    const auto declared = parseInt(lengthField);
    if (!declared || *declared != static_cast<std::int64_t>(body.size())) return std::nullopt;

    const int size = static_cast<int>(body.size());
    // Position p counts from the body's end: the last character is 1.
    auto at = [&](int p) -> std::optional<int> {
        if (p < 1 || p > size) return std::nullopt;
        const char c = body[static_cast<size_t>(size - p)];
        if (c < '0' || c > '9') return std::nullopt;
        return c - '0';
    };
    // K's position from the end: 21 + 13 + 19 + 11 random digits, the three mixing digits and K
    // itself make 68.
    const int P = R6 + R5 + R4 + R3 + 4;
    const auto s = at(R6 + 1), a = at(R6 + R5 + 2), m = at(R6 + R5 + R4 + 3), K = at(P);
    if (!s || !a || !m || !K || *m == 0 || *K == 0) return std::nullopt;

    // For T = "168" the body has 112 characters, so L starts at 112 - 69 = 43, after 23 random
    // digits, T and 17 more.
    const int lStart = size - (P + *K); // index of L's first character
    if (lStart < 0) return std::nullopt;
    const std::string_view Ltext =
        body.substr(static_cast<size_t>(lStart), static_cast<size_t>(*K));
    if (!allDigits(Ltext)) return std::nullopt;
    const auto L = parseInt(Ltext);
    // A 64-bit number takes at most 19 digits and a sign.
    if (!L || *L < 1 || *L > 20) return std::nullopt;

    // In the same example T ends at 112 - 87 = 25 and starts at 23.
    const int tEnd = size - (P + *K + R2 + 1); // index of T's last character
    const int tStart = tEnd - static_cast<int>(*L) + 1;
    if (tStart < 0 || tEnd >= size) return std::nullopt;
    const std::string_view Ttext =
        body.substr(static_cast<size_t>(tStart), static_cast<size_t>(*L));
    const bool negative = Ttext.front() == '-';
    if (!allDigits(negative ? Ttext.substr(1) : Ttext)) return std::nullopt;
    const auto T = parseInt(Ttext);
    // Beyond what the encoder writes for its largest number: tampered, and
    // unscrambling it would overflow.
    if (!T || *T > 9 * kLimit + B * 9 || *T < -9 * kLimit - A * 9) return std::nullopt;

    // Undoes the mixing: 168 + 10 - 28 = 150, and 150 / 3 = 50.
    const std::int64_t mixed = *T + B * *s - A * *a;
    if (mixed % *m != 0) return std::nullopt; // never produced by the encoder
    const std::int64_t n = mixed / *m;
    // A T within bounds can still give too large a number when m is small, so the result is
    // checked too.
    if (n > kLimit || n < -kLimit) return std::nullopt;
    return n;
}

} // namespace orv::numcode
