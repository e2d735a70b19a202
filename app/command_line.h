#pragma once
// The command line: every option of both backends, parsed into the launch
// options the rest of the game reads.
#include "platform/system/launch.h"

#include <string>
#include <utility>
#include <vector>

namespace orv {

struct CommandLine {
    LaunchOptions options;
    bool help = false;
    bool version = false;
    std::string error; // one line naming the bad option; empty when fine
};

[[nodiscard]] CommandLine parseCommandLine(const std::vector<std::string>& args);
// The --help text, made from the tables of the options and of the script
// commands.
[[nodiscard]] std::string usageText();
// Rows of help, each a usage and its text, in --help's two columns (a usage
// too long for the first column puts its text on the next line; lines after
// a text's first are indented under it).
[[nodiscard]] std::string helpRows(const std::vector<std::pair<std::string, std::string>>& rows);

} // namespace orv
