#pragma once
// Regular expressions for tests (ECMAScript syntax, as std::regex reads it).
// std::regex is slow to compile, so pattern.cpp is the one test file that
// includes <regex>; patterns are compiled once and kept.
#include <optional>
#include <string>
#include <vector>

namespace orv::testing {

// Whether the whole of `text` matches `pattern`.
[[nodiscard]] bool matchesWhole(const std::string& text, const std::string& pattern);
// The first match in `text`: the matched text, then its groups.
[[nodiscard]] std::optional<std::vector<std::string>> firstMatch(const std::string& text,
                                                                 const std::string& pattern);
// Every match in `text`, in order, each as firstMatch gives it.
[[nodiscard]] std::vector<std::vector<std::string>> allMatches(const std::string& text,
                                                               const std::string& pattern);

} // namespace orv::testing
