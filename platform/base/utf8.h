#pragma once
// UTF-8 strings by character: the game counts, cuts and upper-cases words in
// seven languages, so byte positions are never what it means.
#include <string>
#include <vector>

namespace orv {

// Number of characters (code points). A byte that is not valid UTF-8 counts
// as one character, so broken input still has a length.
[[nodiscard]] std::size_t utf8Length(const std::string& s);

// Characters i..j, 1-based and inclusive; negative positions count from the
// end (-1 is the last character). Out-of-range positions are clamped, and an
// empty range gives "".
[[nodiscard]] std::string utf8Sub(const std::string& s, long i, long j = -1);

// Upper case by the simple one-to-one mapping of each character: "ß" stays
// "ß", "ı" becomes "I", "é" becomes "É".
[[nodiscard]] std::string utf8Upper(const std::string& s);

// The characters, each as its own UTF-8 string.
[[nodiscard]] std::vector<std::string> utf8Chars(const std::string& s);

} // namespace orv
