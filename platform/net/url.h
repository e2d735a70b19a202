#pragma once
// Opening a link with the system's handler (browser, mail program).
#include <memory>
#include <string>

namespace orv {

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // True when the link could be handed on. Writes the trace line
    // {"kind": "openURL", "url", "opened"}.
    bool open(const std::string& url);

protected:
    virtual bool doOpen(const std::string& url) = 0;
};

// Links the desktop hands on: http, https and mailto, with no control
// characters, no spaces and no leading "-". App and store schemes
// ("instagram://...", "itms-apps://...", "market://...") are not among them,
// so they report false, as on a phone without that app.
[[nodiscard]] bool isOpenableLink(const std::string& url);

// Starts `program` (found on PATH) with the link as its one argument,
// without a shell.
std::unique_ptr<UrlOpener> makeDesktopUrlOpener(std::string program = "xdg-open");

// Percent-encodes text for a query parameter (RFC 3986 unreserved kept).
[[nodiscard]] std::string urlEncode(const std::string& text);

} // namespace orv
