#pragma once
// Loading the game rules (resources/rules.json) and the platform settings
// (resources/settings.json) into the rules. The game cannot run without them:
// a missing or malformed file gives a message naming the file.
#include <filesystem>
#include <optional>
#include <string>

namespace orv {

struct Rules;

// Fills the rules of `out`; the bonus actions offered depend on `android`.
// Nothing on success, else the reason (naming the file).
[[nodiscard]] std::optional<std::string> loadGameRules(const std::filesystem::path& file,
                                                       bool android, Rules& out);

// Fills fonts, links, ids and the platform flags for the platform's section
// ("android" or "ios"). Links are the host joined with their path.
[[nodiscard]] std::optional<std::string> loadPlatformSettings(const std::filesystem::path& file,
                                                              bool android, Rules& out);

} // namespace orv
