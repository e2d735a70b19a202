#pragma once
// The one random generator every draw in the game shares, and the list
// shuffle that reseeds it from the wall clock in whole seconds, so lists of
// equal length shuffled within the same second get the same permutation.
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace orv {

// One engine's generator (the engine owns it; the functions below draw from
// the current engine's).
struct RandomSource {
    std::mt19937_64 generator{std::random_device{}()};
};

void randomSeed(std::uint64_t seed);
// Uniform integer in [a, b] (b < a gives a).
[[nodiscard]] long randomInt(long a, long b);
// Uniform integer in [1, n].
[[nodiscard]] long randomInt(long n);
// Uniform real in [0, 1).
[[nodiscard]] double randomReal();

// The clock the shuffle reseeds from (the engine's wall clock).
[[nodiscard]] std::int64_t shuffleSeedSeconds();

inline const char* const kShuffleNilError = "table.shuffle() expected a table, got nil";

// Shuffles in place. Reseeds with the wall clock's whole seconds, then for i
// from n down to 2 swaps element i with one drawn from 1..i (1-based).
// A null list gives the error message instead (nothing is touched).
template <class T> std::optional<std::string> tableShuffle(std::vector<T>* list) {
    if (!list) return std::string(kShuffleNilError);
    randomSeed(std::uint64_t(shuffleSeedSeconds()));
    for (std::size_t i = list->size(); i >= 2; --i) {
        const auto j = std::size_t(randomInt(1, long(i)));
        using std::swap;
        swap((*list)[i - 1], (*list)[j - 1]);
    }
    return std::nullopt;
}

} // namespace orv
