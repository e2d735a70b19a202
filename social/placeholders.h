#pragma once
// Filling placeholders in a text. Each placeholder is replaced at every
// occurrence, one after the other in the given order; what is put in is
// never searched again, so a value holding "$1", "%s" or another
// placeholder's name comes out exactly as it is.
#include <string>
#include <utility>
#include <vector>

namespace orv {

using Replacements = std::vector<std::pair<std::string, std::string>>; // placeholder, value

[[nodiscard]] std::string fillPlaceholders(const std::string& text,
                                           const Replacements& replacements);

} // namespace orv
