#pragma once
// The whole program: command line, platform set-up, the game, and the run
// loop of the window or the script of a headless run.
#include <string>
#include <vector>

namespace orv {

// The process exit code.
[[nodiscard]] int runApp(const std::vector<std::string>& args);

} // namespace orv
