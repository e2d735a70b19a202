#pragma once
// Loading the game rules (resources/rules.json) and the platform settings
// (resources/settings.json) into options. The game cannot run without them:
// a missing or malformed file gives a message naming the file.
#include <filesystem>
#include <optional>
#include <string>

namespace orv {

struct Options;

// Fills the rules of `out`; the bonus actions offered depend on `android`.
// Nothing on success, else the reason (naming the file).
[[nodiscard]] std::optional<std::string> loadGameRules(const std::filesystem::path& file, bool android,
                                                       Options& out);

// Fills fonts, links, ids and the platform flags for the platform's section
// ("android" or "ios"). Links are the host joined with their path.
[[nodiscard]] std::optional<std::string> loadPlatformSettings(const std::filesystem::path& file,
                                                              bool android, Options& out);

} // namespace orv
