/*
 * Cuts the text to the limit on a character boundary, then copies it byte by byte, escaping
 * backslashes and control characters.
 */
#include "platform/base/quote.h"

namespace orv {

std::string quoteInput(std::string_view text, std::size_t limit) {
    const bool cut = text.size() > limit;
    if (cut) {
        text = text.substr(0, limit);
        // Never end in half a character.
        std::size_t start = text.size();
        while (start > 0 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80)
            --start;
        if (start > 0) {
            const auto lead = static_cast<unsigned char>(text[start - 1]);
            const std::size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            // The lead byte tells how many bytes its character needs, and one that runs past the
            // cut is dropped whole. "abcé" at limit 4 keeps a, b, c and 0xC3, which needs 2 bytes,
            // so "abc" is left.
            if (start - 1 + need > text.size()) text = text.substr(0, start - 1);
        }
    }
    static const char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size() + 8);
    for (char ch : text) {
        // Where char is signed, bytes from 0x80 up would be negative and pass for control
        // characters.
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\t')
            out += "\\t";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\\')
            out += "\\\\";
        else if (c < 0x20 || c == 0x7F) {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 0xF];
        } else {
            out += ch;
        }
    }
    if (cut) out += "...";
    return out;
}

} // namespace orv
