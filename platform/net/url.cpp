/*
 * Decides which links may be handed to the system, encodes query text, and traces what became of a
 * link. open() leaves the work to the subclass's doOpen(); a failure found later comes back
 * through reportHandOffFailure(), which traces it before telling the listeners. open() does not
 * call isOpenableLink() itself, so applying that check is up to doOpen() or the caller.
 */
#include "platform/net/url.h"

#include "platform/base/trace.h"

#include <algorithm>
#include <cctype>

namespace orv {

void HandOffFailures::reportHandOffFailure(HandOff to) {
    trace().record("handOffFailed", {{"to", to == HandOff::Mail ? "mail" : "browser"}});
    listeners_.forEach([to](HandOffListener& l) { l.handOffFailed(to); });
}

namespace {
std::string lowerDecoded(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // Both digits must be present: "%41" becomes 'A' and then 'a', while a cut-off "%4" at the
        // end stays as it is.
        if (c == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
            c = static_cast<unsigned char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            i += 2;
        }
        out += static_cast<char>(std::tolower(c));
    }
    return out;
}

// A mail link may fill in the addresses, the subject and the text, nothing
// else: mail programs take "attach=" (and the like) as a file to send along.
bool plainMailFields(const std::string& link) {
    const auto q = link.find('?');
    if (q == std::string::npos) return true;
    const std::string query = link.substr(q + 1);
    size_t start = 0;
    // In "subject=a&attach=b" the first field ends at 9, the next starts at 10, and its name
    // refuses the link. Empty fields, as after a trailing '&', are let through.
    while (start <= query.size()) {
        size_t end = query.find('&', start);
        if (end == std::string::npos) end = query.size();
        const std::string field = query.substr(start, end - start);
        const std::string name = lowerDecoded(field.substr(0, field.find('=')));
        if (!field.empty() && name != "to" && name != "cc" && name != "bcc" && name != "subject" &&
            name != "body")
            return false;
        start = end + 1;
    }
    return true;
}
} // namespace

bool UrlOpener::open(const std::string& url) {
    const bool opened = doOpen(url);
    trace().record("openURL", {{"url", url}, {"opened", opened}});
    return opened;
}

bool isOpenableLink(const std::string& url) {
    // A program that gets the link as its argument could read a leading '-' as an option.
    if (url.empty() || url.front() == '-') return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    const auto colon = url.find(':');
    if (colon == std::string::npos) return false;
    std::string scheme = url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const std::string rest = url.substr(colon + 1);
    if (scheme == "http" || scheme == "https")
        return rest.size() > 2 && rest.compare(0, 2, "//") == 0;
    if (scheme == "mailto") return plainMailFields(rest);
    return false;
}

std::string urlEncode(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Works byte by byte: a UTF-8 "é" (C3 A9) becomes "%C3%A9". The unsigned type keeps c >> 4
    // within 0 to 15.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

} // namespace orv
