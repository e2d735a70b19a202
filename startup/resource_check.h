#pragma once
// What start-up checks in the game's own resources, so a broken install
// names its fault instead of leaving the player at a dead end (a puzzle
// without tiles, a menu without buttons).
#include <optional>
#include <string>
#include <vector>

namespace orv {

struct Rules;
struct WordContent;

// A fault that stops the start (the pictures folder is missing); nothing
// when the resources can be played.
[[nodiscard]] std::optional<std::string> missingResourceFolder();

// Faults the game can start with but that leave something unplayable: a word
// missing from a language's table or too long for the keyboard, a picture
// that cannot be read. Needs the rules and the word content loaded.
[[nodiscard]] std::vector<std::string> resourceProblems(const Rules& rules,
                                                        const WordContent& content);

} // namespace orv
