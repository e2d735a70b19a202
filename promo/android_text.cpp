/*
 * Converts UTF-8 to one byte per character and back; Android text goes through both, which removes
 * the characters the one-byte form cannot hold.
 */
#include "promo/android_text.h"

namespace orv::promo {

std::string toOneBytePerChar(const std::string& utf8) {
    std::string out;
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t n = utf8.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char b = s[i];
        if (b < 0x80) {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        if ((b >= 0x80 && b <= 0xBF) || b == 0xFE) {
            out += static_cast<char>(b); // not the start of a sequence: kept as it is
            ++i;
            continue;
        }
        // The lead byte gives the number of continuation bytes. For C3 A9, extra is 1 and cp
        // becomes (3 << 6) | 0x29 = 233, written as the single byte E9.
        const int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
        unsigned long cp = b & (extra == 3 ? 0x07 : extra == 2 ? 0x0F : 0x1F);
        std::size_t j = i + 1;
        for (; j < n && j <= i + static_cast<std::size_t>(extra); ++j) {
            if ((s[j] & 0xC0) != 0x80) break;
            cp = (cp << 6) | (s[j] & 0x3F);
        }
        // A sequence cut short is dropped, and reading resumes at the byte that broke it, so the
        // following character is kept.
        if (j == i + 1 + static_cast<std::size_t>(extra) && cp < 255) out += static_cast<char>(cp);
        i = j;
    }
    return out;
}

std::string oneBytePerCharToUtf8(const std::string& bytes) {
    std::string out;
    for (unsigned char b : bytes) {
        if (b < 0x80) {
            out += static_cast<char>(b);
        } else {
            // Two bytes are enough for 128 to 255: E9 becomes C3 A9 again.
            out += static_cast<char>(0xC0 | (b >> 6));
            out += static_cast<char>(0x80 | (b & 0x3F));
        }
    }
    return out;
}

std::string moreAppsText(const std::string& utf8, bool android) {
    return android ? oneBytePerCharToUtf8(toOneBytePerChar(utf8)) : utf8;
}

} // namespace orv::promo
