#pragma once
// Reading the game's JSON: whole files from a directory, decoding text or a
// resource file. Any failure gives nothing and never stops the caller; the
// trace records what was missing.
#include "platform/base/files.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>

namespace orv {

// The whole text of the file, or nothing when it cannot be opened.
[[nodiscard]] std::optional<std::string> jsonFile(const std::string& name,
                                                  Dir dir = Dir::Resources);

// Decodes `source` itself (isText true) or the resource file it names.
[[nodiscard]] std::optional<nlohmann::json> getJson(const std::string& source, bool isText = false);

// True when the file can be opened; sends "filehandling_FileExists" or
// "filehandling_FileDoesNOTExist".
bool checkIfFileExists(const std::string& name, Dir dir = Dir::Resources);

} // namespace orv
