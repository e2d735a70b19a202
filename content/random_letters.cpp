/*
 * Draws random filler letters for a language, with each letter's chance set by a weight table. A
 * request looks up the language's table, seeds the random source from the clock and a call
 * counter, lays the letters out in a pool with one slot per unit of weight, shuffles the pool and
 * returns its front. The counter is the state that calls share, so a result depends on how many
 * draws came before it as well as on the time.
 */
#include "content/random_letters.h"

#include "platform/engine/engine.h"
#include "platform/time/random.h"

#include <cstdint>
#include <map>

namespace orv {
namespace {

// Weights per language: about a hundred letters each, common letters many
// times over. Zero-weight letters stay listed so the alphabet is complete.
const std::map<std::string_view, std::vector<LetterWeight>>& weightTables() {
    // Built on the first call and kept until the program ends, so pointers to a language's list
    // stay valid after the lookup returns.
    static const std::map<std::string_view, std::vector<LetterWeight>> tables = {
        {"en", {{"a", 11}, {"b", 5}, {"c", 4}, {"d", 3}, {"e", 2}, {"f", 3},  {"g", 2},
                {"h", 7},  {"i", 6}, {"j", 1}, {"k", 1}, {"l", 3}, {"m", 4},  {"n", 2},
                {"o", 6},  {"p", 3}, {"q", 0}, {"r", 2}, {"s", 8}, {"t", 16}, {"u", 2},
                {"v", 1},  {"w", 6}, {"x", 0}, {"y", 2}, {"z", 0}}},
        {"fr", {{"a", 7}, {"b", 1}, {"c", 3}, {"d", 3}, {"e", 14}, {"f", 1}, {"g", 1}, {"h", 1},
                {"i", 7}, {"j", 1}, {"k", 1}, {"l", 5}, {"m", 3},  {"n", 7}, {"o", 5}, {"p", 3},
                {"q", 1}, {"r", 7}, {"s", 8}, {"t", 7}, {"u", 6},  {"v", 2}, {"w", 0}, {"x", 0},
                {"y", 1}, {"z", 0}, {"à", 1}, {"œ", 1}, {"ç", 1},  {"è", 2}, {"é", 2}, {"ê", 1}}},
        {"nl",
         {{"a", 7}, {"b", 2}, {"c", 1}, {"d", 6}, {"e", 18}, {"f", 1}, {"g", 3}, {"h", 3}, {"i", 7},
          {"j", 2}, {"k", 2}, {"l", 4}, {"m", 2}, {"n", 10}, {"o", 6}, {"p", 2}, {"q", 0}, {"r", 6},
          {"s", 4}, {"t", 7}, {"u", 2}, {"v", 3}, {"w", 2},  {"x", 0}, {"y", 0}, {"z", 1}}},
        {"pt", {{"a", 14}, {"b", 1}, {"c", 3}, {"d", 5}, {"e", 12}, {"f", 1}, {"g", 1},  {"h", 1},
                {"i", 6},  {"j", 1}, {"k", 0}, {"l", 3}, {"m", 5},  {"n", 5}, {"o", 10}, {"p", 3},
                {"q", 1},  {"r", 6}, {"s", 8}, {"t", 5}, {"u", 5},  {"v", 2}, {"w", 0},  {"x", 0},
                {"y", 0},  {"z", 1}, {"à", 1}, {"ê", 1}, {"ó", 1}}},
        {"it", {{"a", 12}, {"b", 1},  {"c", 5}, {"d", 4}, {"e", 12}, {"f", 1}, {"g", 2},
                {"h", 2},  {"i", 11}, {"j", 0}, {"k", 0}, {"l", 7},  {"m", 3}, {"n", 6},
                {"o", 9},  {"p", 3},  {"q", 0}, {"r", 6}, {"s", 5},  {"t", 6}, {"u", 3},
                {"v", 2},  {"w", 0},  {"x", 0}, {"y", 0}, {"z", 1},  {"à", 2}, {"è", 1}}},
        {"es", {{"a", 12}, {"b", 1}, {"c", 5}, {"d", 6}, {"e", 14}, {"f", 1}, {"g", 1},
                {"h", 1},  {"i", 6}, {"j", 1}, {"k", 0}, {"l", 5},  {"m", 3}, {"n", 7},
                {"o", 9},  {"p", 3}, {"q", 1}, {"r", 7}, {"s", 8},  {"t", 5}, {"u", 4},
                {"v", 1},  {"w", 0}, {"x", 0}, {"y", 1}, {"z", 0},  {"ñ", 1}}},
        {"de", {{"a", 7}, {"b", 2}, {"c", 3}, {"d", 5}, {"e", 17}, {"f", 2}, {"g", 3}, {"h", 5},
                {"i", 8}, {"j", 0}, {"k", 1}, {"l", 4}, {"m", 3},  {"n", 9}, {"o", 3}, {"p", 1},
                {"q", 0}, {"r", 7}, {"s", 7}, {"t", 6}, {"u", 4},  {"v", 1}, {"w", 2}, {"x", 0},
                {"y", 0}, {"z", 1}, {"ö", 1}, {"ä", 1}, {"ü", 1}}},
        {"da", {{"a", 6}, {"b", 1}, {"c", 1}, {"d", 7}, {"e", 16}, {"f", 2}, {"g", 5}, {"h", 3},
                {"i", 6}, {"j", 1}, {"k", 3}, {"l", 5}, {"m", 3},  {"n", 7}, {"o", 4}, {"p", 1},
                {"q", 0}, {"r", 8}, {"s", 5}, {"t", 7}, {"u", 2},  {"v", 3}, {"w", 0}, {"x", 0},
                {"y", 0}, {"z", 0}, {"å", 1}, {"æ", 1}, {"ø", 1}}},
        {"no", {{"a", 6}, {"b", 1}, {"c", 1}, {"d", 5}, {"e", 16}, {"f", 2}, {"g", 4}, {"h", 2},
                {"i", 6}, {"j", 1}, {"k", 4}, {"l", 5}, {"m", 3},  {"n", 8}, {"o", 5}, {"p", 2},
                {"q", 0}, {"r", 8}, {"s", 5}, {"t", 8}, {"u", 2},  {"v", 3}, {"w", 0}, {"x", 0},
                {"y", 1}, {"z", 0}, {"å", 1}, {"æ", 1}, {"ø", 1}}},
        {"sv", {{"a", 10}, {"b", 1}, {"c", 2}, {"d", 5}, {"e", 10}, {"f", 2}, {"g", 4}, {"h", 3},
                {"i", 5},  {"j", 1}, {"k", 3}, {"l", 5}, {"m", 4},  {"n", 8}, {"o", 4}, {"p", 2},
                {"q", 0},  {"r", 8}, {"s", 5}, {"t", 9}, {"u", 2},  {"v", 3}, {"w", 0}, {"x", 0},
                {"y", 0},  {"z", 0}, {"ö", 2}, {"ä", 2}, {"å", 2}}},
    };
    return tables;
}

// Handed out by reference so that a draw can advance the count and the reset can set it back.
long& callCounter() {
    static long counter = 1;
    return counter;
}

} // namespace

// The code must match a table key exactly; an unknown one gives a null pointer, which callers have
// to check.
const std::vector<LetterWeight>* letterWeights(std::string_view lang) {
    const auto& tables = weightTables();
    const auto it = tables.find(lang);
    return it == tables.end() ? nullptr : &it->second;
}

std::optional<std::string> getRandomLetters(int count, std::string_view lang) {
    const auto* weights = letterWeights(lang);
    // Rejected here, a request leaves the counter and the random seed as they were.
    if (!weights || count < 0) return std::nullopt;

    // Advanced before use, so the first draw multiplies the seconds by 2 and the next by 3.
    // Without it, two draws within the same second would get the same seed.
    ++callCounter();
    randomSeed(std::uint64_t(wallClockSeconds() * callCounter()));

    // One slot per unit of weight: the English pool starts with eleven "a" and five "b", and "q"
    // at weight 0 gets none.
    std::vector<std::string_view> pool;
    for (const auto& [letter, weight] : *weights)
        for (int i = 0; i < weight; ++i)
            pool.push_back(letter);
    // Letters are not put back, so a draw cannot exceed the sum of the weights. The English
    // weights add up to 100, so a count of 101 gives nothing, though the counter has already moved
    // on.
    if (std::size_t(count) > pool.size()) return std::nullopt;

    const long k = randomInt(1, 20);
    for (long i = 0; i < k; ++i)
        (void)tableShuffle(&pool);

    std::string out;
    // Taking the front of the pool means a letter comes up at most as often as its weight, so an
    // English draw holds no more than one "j". The count is in letters, not bytes: "å" is one slot
    // but two bytes in UTF-8. A count of 0 gives an empty string, not a missing result.
    for (int i = 0; i < count; ++i)
        out += pool[std::size_t(i)];
    return out;
}

std::optional<std::string> getRandomLetters(std::string_view lang) {
    return getRandomLetters(20, lang);
}

// The next draw multiplies the clock by 2 again, as the first one of a run does.
void resetRandomLettersCounter() {
    callCounter() = 1;
}

} // namespace orv
