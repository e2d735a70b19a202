// The store's number decoder reads whatever is in the store: it must never
// crash or overflow, and what it accepts must be what the encoder writes.
#include "fuzz_support.h"
#include "storage/number_code.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input = orv::fuzz::text(data, size);
    const auto n = orv::numcode::decode(input);
    if (!n) return 0;
    // An accepted value encodes and decodes back to itself.
    unsigned seed = static_cast<unsigned>(size);
    const std::string again = orv::numcode::encode(*n, [&seed](int lo, int hi) {
        seed = seed * 1103515245u + 12345u;
        return lo + static_cast<int>((seed >> 16) % static_cast<unsigned>(hi - lo + 1));
    });
    if (orv::numcode::decode(again) != n) std::abort();
    return 0;
}
