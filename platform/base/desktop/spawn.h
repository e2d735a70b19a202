#pragma once
// Starting a helper program (xdg-open, xdg-email) without a shell.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace orv {

// Starts argv[0], looked up on PATH, with exactly these arguments; standard
// input comes from /dev/null, and what the helper prints (its complaints
// too) goes to the helper log, never into the player's terminal or the
// automation channel. False when the program could not be started. Children
// that have ended are reaped on later calls.
bool spawnHelper(const std::vector<std::string>& argv);

// Where helpers' output is appended (a file of the game's data, started
// afresh once it grows past `rotateAt` bytes); empty: nowhere (/dev/null).
void setHelperLog(const std::filesystem::path& file, std::uintmax_t rotateAt = 1u << 20);

} // namespace orv
