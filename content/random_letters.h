#pragma once
// Filler letters for the keyboard, drawn from a weighted pool per language.
// The content tools use it to make the stored "letters" of every word.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

struct LetterWeight {
    std::string_view letter; // one letter, UTF-8
    int weight;              // copies of the letter in the pool; 0 keeps it out
};

// The weight table of a language ("en", "fr", "nl", "pt", "it", "es", "de",
// "da", "no", "sv"), or nullptr for any other code.
[[nodiscard]] const std::vector<LetterWeight>* letterWeights(std::string_view lang);

// `count` filler letters for `lang`, joined. Each call bumps a module counter,
// reseeds the shared generator with the wall clock's seconds times that
// counter, draws k in 1..20 and shuffles the pool k times with the common
// shuffle. Nothing for an unknown language or a count beyond the pool's size.
[[nodiscard]] std::optional<std::string> getRandomLetters(int count, std::string_view lang);
[[nodiscard]] std::optional<std::string> getRandomLetters(std::string_view lang);

// Back to the counter's starting value, so a generator run can be repeated.
void resetRandomLettersCounter();

} // namespace orv
