#pragma once
// Opening a link with the system's handler (browser, mail program).
#include "platform/base/listeners.h"

#include <memory>
#include <string>

namespace orv {

// What a link or a composer is handed on to, when that program finds it has
// nothing to show it with.
enum class HandOff { Browser, Mail };

// Hears, after the fact and from a later frame, that what a service handed
// on could not be shown after all (the helper program found no web browser
// or no mail program).
class HandOffListener {
public:
    virtual ~HandOffListener() = default;
    virtual void handOffFailed(HandOff to) = 0;
};

class HandOffFailures {
public:
    virtual ~HandOffFailures() = default;
    // The listener removes itself before it goes.
    void addHandOffListener(HandOffListener& listener) { listeners_.add(listener); }
    void removeHandOffListener(HandOffListener& listener) { listeners_.remove(listener); }

protected:
    // Writes the trace line {"kind": "handOffFailed", "to": "browser"|"mail"}
    // and tells the listeners.
    void reportHandOffFailure(HandOff to);

private:
    ListenerList<HandOffListener> listeners_;
};

class UrlOpener : public HandOffFailures {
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
// without a shell. When the program ends in failure, the link could not be
// shown: a mail link tells of a missing mail program, others of a missing
// browser.
std::unique_ptr<UrlOpener> makeDesktopUrlOpener(std::string program = "xdg-open");

// Percent-encodes text for a query parameter (RFC 3986 unreserved kept).
[[nodiscard]] std::string urlEncode(const std::string& text);

} // namespace orv
