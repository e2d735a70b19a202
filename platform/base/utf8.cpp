#include "platform/base/utf8.h"

#include <utf8proc.h>

namespace orv {
namespace {

// Length in bytes of the character at `pos`: 1 for an invalid byte.
std::size_t charBytes(const std::string& s, std::size_t pos, utf8proc_int32_t* cp) {
    const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(s.data() + pos);
    const auto n = utf8proc_iterate(p, utf8proc_ssize_t(s.size() - pos), cp);
    if (n <= 0) {
        *cp = -1;
        return 1;
    }
    return std::size_t(n);
}

} // namespace

std::vector<std::string> utf8Chars(const std::string& s) {
    std::vector<std::string> out;
    utf8proc_int32_t cp;
    for (std::size_t pos = 0; pos < s.size();) {
        const std::size_t n = charBytes(s, pos, &cp);
        out.push_back(s.substr(pos, n));
        pos += n;
    }
    return out;
}

std::size_t utf8Length(const std::string& s) {
    std::size_t count = 0;
    utf8proc_int32_t cp;
    for (std::size_t pos = 0; pos < s.size(); ++count)
        pos += charBytes(s, pos, &cp);
    return count;
}

std::string utf8Sub(const std::string& s, long i, long j) {
    const long len = long(utf8Length(s));
    if (i < 0) i = len + i + 1;
    if (j < 0) j = len + j + 1;
    if (i < 1) i = 1;
    if (j > len) j = len;
    if (i > j) return "";
    std::string out;
    utf8proc_int32_t cp;
    long index = 1;
    for (std::size_t pos = 0; pos < s.size() && index <= j; ++index) {
        const std::size_t n = charBytes(s, pos, &cp);
        if (index >= i) out.append(s, pos, n);
        pos += n;
    }
    return out;
}

std::string utf8Upper(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    utf8proc_int32_t cp;
    for (std::size_t pos = 0; pos < s.size();) {
        const std::size_t n = charBytes(s, pos, &cp);
        if (cp < 0) {
            out.append(s, pos, n); // not UTF-8: keep the byte as it is
        } else {
            // "ß" has no one-letter capital in the game's languages; the
            // library would give the rare capital sharp s.
            const utf8proc_int32_t up = cp == 0xDF ? cp : utf8proc_toupper(cp);
            utf8proc_uint8_t buf[4];
            const auto m = utf8proc_encode_char(up, buf);
            out.append(reinterpret_cast<const char*>(buf), std::size_t(m));
        }
        pos += n;
    }
    return out;
}

} // namespace orv
