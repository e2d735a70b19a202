#include "platform/time/random.h"

#include "platform/base/current.h"
#include "platform/time/clock.h"

namespace orv {
namespace {

std::mt19937_64& generator() {
    return Current<RandomSource>::require().generator;
}

} // namespace

void randomSeed(std::uint64_t seed) {
    generator().seed(seed);
}

long randomInt(long a, long b) {
    if (b <= a) return a;
    // Our own mapping, not a library distribution, so a seed gives the same
    // sequence on every standard library.
    __extension__ typedef unsigned __int128 Wide; // a GCC and Clang extension, on purpose
    const auto span = static_cast<Wide>(std::uint64_t(b - a) + 1);
    const auto r = static_cast<Wide>(generator()());
    return a + long((r * span) >> 64);
}

long randomInt(long n) {
    return randomInt(1, n);
}

double randomReal() {
    return double(generator()() >> 11) * 0x1.0p-53;
}

std::int64_t shuffleSeedSeconds() {
    return wallClockSeconds();
}

} // namespace orv
