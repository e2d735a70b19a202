#pragma once
// Filler letters for the shipped word tables. They are drawn one by one from
// the letter frequencies of everyday text in each language, so that the
// tiles around an answer look like the letters of any word: an E or an R on
// the keyboard says nothing about the answer. Every letter with a diacritic
// that the answers use is in its language's table, at no less than its share
// among the answers' letters, so that no tile's mere presence marks it as
// part of the answer.
//
// The test build's generator (content/random_letters) keeps its own weights.
#include <cstdint>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace orv::letters {

struct LetterFrequency {
    std::string_view letter; // one lower-case letter, UTF-8
    double percent;          // its share of the letters of everyday text
};

// The table of "en", "de", "fr", "nl", "no", "da" or "sv"; nullptr otherwise.
[[nodiscard]] const std::vector<LetterFrequency>* fillerFrequencies(std::string_view lang);

// A drawer of filler letters for one language, reproducible from its seed.
class FillerDrawer {
public:
    // Nothing for a language without a table.
    static std::optional<FillerDrawer> forLanguage(std::string_view lang, std::uint32_t seed);
    // The same, drawing only the letters of `only` (the letters the
    // language's answers use: a filler tile no answer could hold would mark
    // itself as not part of it). Nothing when no letter of the table is left.
    static std::optional<FillerDrawer> forLanguage(std::string_view lang, std::uint32_t seed,
                                                   const std::set<std::string>& only);

    // `count` letters drawn independently by frequency, joined.
    std::string draw(int count);

private:
    FillerDrawer(const std::vector<LetterFrequency>& table, std::uint32_t seed,
                 const std::set<std::string>* only);
    const std::vector<LetterFrequency>* table_;
    std::mt19937 rng_;
    std::discrete_distribution<std::size_t> pick_;
};

} // namespace orv::letters
