#pragma once
// Reading the game's JSON: whole files from a directory, decoding text or a
// resource file. Any failure gives nothing and never stops the caller; the
// trace records what was missing.
#include "platform/base/files.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace orv {

// The whole text of the file, or nothing when it cannot be opened.
[[nodiscard]] std::optional<std::string> jsonFile(const std::string& name,
                                                  Dir dir = Dir::Resources);

// JSON from outside the game (downloaded files and their caches, push
// messages, stored state) may nest no deeper than this: a few hundred bytes of
// brackets would otherwise build a tree too deep to copy, print or free.
inline constexpr int kMaxJsonDepth = 64;

// Decodes text from outside the game; nothing when it is not JSON or nests
// deeper than kMaxJsonDepth (refused while parsing, before a deep tree exists).
[[nodiscard]] std::optional<nlohmann::json> decodeJson(std::string_view text);
// The same, for text that must hold one JSON object.
[[nodiscard]] std::optional<nlohmann::json> decodeJsonObject(std::string_view text);

// Decodes `source` itself (isText true) or the resource file it names.
[[nodiscard]] std::optional<nlohmann::json> getJson(const std::string& source, bool isText = false);

// True when the file can be read (a regular file within its kind's cap); sends
// "filehandling_FileExists" or "filehandling_FileDoesNOTExist".
bool checkIfFileExists(const std::string& name, Dir dir = Dir::Resources);

} // namespace orv
