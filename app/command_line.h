#pragma once
// The command line: every option of both backends, parsed into the launch
// options the rest of the game reads.
#include "platform/system/launch.h"

#include <string>
#include <vector>

namespace orv {

struct CommandLine {
    LaunchOptions options;
    bool help = false;
    bool version = false;
    std::string error; // one line naming the bad option; empty when fine
};

[[nodiscard]] CommandLine parseCommandLine(const std::vector<std::string>& args);
[[nodiscard]] std::string usageText();

} // namespace orv
