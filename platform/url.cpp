/*
 * Opens links through the engine services' opener, judges whether a string is a link fit to open,
 * and percent-encodes text for use inside a URL. Each attempt to open is traced with its result,
 * failed ones included.
 */
#include "platform/url.h"

#include "platform/services.h"
#include "platform/trace.h"

#include <algorithm>
#include <cctype>

namespace orv {

bool UrlOpener::open(const std::string& url) {
    const bool opened = doOpen(url);
    trace().record("openURL", {{"url", url}, {"opened", opened}});
    return opened;
}

bool openURL(const std::string& url) { return services().links->open(url); }

bool isOpenableLink(const std::string& url) {
    if (url.empty() || url.front() == '-') return false;
    // Blanks, control characters and DEL are refused anywhere in the link; bytes from 0x80 up
    // pass.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    const auto colon = url.find(':');
    if (colon == std::string::npos) return false;
    std::string scheme = url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const std::string rest = url.substr(colon + 1);
    if (scheme == "http" || scheme == "https") return rest.size() > 2 && rest.compare(0, 2, "//") == 0;
    if (scheme == "mailto") return true;
    return false;
}

std::string urlEncode(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            // Works byte by byte, high half first: a blank (0x20) becomes %20, and a two-byte
            // UTF-8 character becomes two escapes.
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

} // namespace orv
