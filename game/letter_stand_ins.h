#pragma once
// Letters a player cannot type: on a keyboard without É, Å or Ø the plain
// key stands in for them (e for É, a for Å, o for Ø, s for ß), the way
// players of each language write without those keys.
#include <string>
#include <vector>

namespace orv {

// The letters the plain `key` stands in for in `languageCode`, in the order
// a player of that language would mean them; empty for a key that stands in
// for nothing. Lower case; the key may be either case.
[[nodiscard]] std::vector<std::string> lettersTypedAs(const std::string& languageCode,
                                                      const std::string& key);

} // namespace orv
