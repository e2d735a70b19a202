#pragma once
// Starting a helper program (xdg-open, xdg-email) without a shell.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orv {

// Starts argv[0], looked up on PATH, with exactly these arguments; standard
// input comes from /dev/null, and what the helper prints (its complaints
// too) goes to the helper log, never into the player's terminal or the
// automation channel. False when the program could not be started. Children
// that have ended are reaped on later calls. `ended`, when given, hears
// whether the program succeeded (ended with status 0), from pollHelpers().
bool spawnHelper(const std::vector<std::string>& argv,
                 std::function<void(bool succeeded)> ended = {});

// Reaps the helpers that have ended and hands each its outcome. For the
// event thread, once a frame while helpers run.
void pollHelpers();

// Runs argv to its end and gives what it wrote on standard output, or
// nothing when it could not start, failed, or ran longer than `timeoutMs`
// (it is then stopped). Standard error goes to /dev/null. Blocks: start it
// off the frame path, or once.
[[nodiscard]] std::optional<std::string> helperOutput(const std::vector<std::string>& argv,
                                                      int timeoutMs);

// Where helpers' output is appended (a file of the game's data, started
// afresh once it grows past `rotateAt` bytes); empty: nowhere (/dev/null).
void setHelperLog(const std::filesystem::path& file, std::uintmax_t rotateAt = 1u << 20);

} // namespace orv
