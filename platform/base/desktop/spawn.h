#pragma once
// Starting a helper program (xdg-open, xdg-email) without a shell.
#include <string>
#include <vector>

namespace orv {

// Starts argv[0], looked up on PATH, with exactly these arguments; standard
// input and output go to /dev/null so a helper never writes into the
// automation channel. False when the program could not be started. Children
// that have ended are reaped on later calls.
bool spawnHelper(const std::vector<std::string>& argv);

} // namespace orv
