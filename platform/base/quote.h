#pragma once
// Outside input quoted in a message: at most `limit` bytes of it, with control
// characters escaped, so a 10 MB line or an escape sequence never reaches the
// terminal as it stands.
#include <string>
#include <string_view>

namespace orv {

inline constexpr std::size_t kQuoteLimit = 200;

// "a\tb" -> "a\\tb"; bytes below 0x20 and 0x7F become \xNN (\t, \n, \r by
// name); a cut ends in "...". Bytes of 0x80 and up pass, so words in the
// game's languages read as typed.
[[nodiscard]] std::string quoteInput(std::string_view text, std::size_t limit = kQuoteLimit);

} // namespace orv
