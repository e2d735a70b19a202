#pragma once
// Android's more-apps texts: the phone's font engine there takes one byte per
// character, so the texts are converted from UTF-8 first.
#include <string>

namespace orv::promo {

// UTF-8 to one byte per character: a code point below 255 becomes that byte,
// any other is dropped; a stray continuation byte (128-191) and the byte 254
// pass through unchanged.
[[nodiscard]] std::string toOneBytePerChar(const std::string& utf8);

// One byte per character back to UTF-8 (each byte its own code point), which
// is how our renderer shows what the phone shows.
[[nodiscard]] std::string oneBytePerCharToUtf8(const std::string& bytes);

// The text as a more-apps screen shows it on the platform.
[[nodiscard]] std::string moreAppsText(const std::string& utf8, bool android);

} // namespace orv::promo
