// The UTF-8 helpers on any bytes: lengths, cuts and upper-casing agree with
// each other and never read outside the text.
#include "fuzz_support.h"
#include "platform/base/quote.h"
#include "platform/base/utf8.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const long i = static_cast<signed char>(data[0]), j = static_cast<signed char>(data[1]);
    const std::string s = orv::fuzz::text(data + 2, size - 2);
    const auto chars = orv::utf8Chars(s);
    if (chars.size() != orv::utf8Length(s)) std::abort();
    std::string joined;
    for (const auto& c : chars)
        joined += c;
    if (joined != s) std::abort();
    if (orv::utf8Sub(s, 1, -1) != s) std::abort();
    if (orv::utf8Length(orv::utf8Sub(s, i, j)) > chars.size()) std::abort();
    (void)orv::utf8Upper(s);
    const std::string quoted = orv::quoteInput(s, static_cast<std::size_t>(data[0]));
    for (unsigned char c : quoted)
        if (c < 0x20 || c == 0x7F) std::abort(); // no control character gets through
    return 0;
}
