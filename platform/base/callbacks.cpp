/*
 * Turns whatever a frame callback throws into a trace record and a log line, so the caller sees
 * only false and carries on.
 */
#include "platform/base/callbacks.h"

#include "platform/base/log.h"
#include "platform/base/trace.h"

#include <exception>
#include <string>

namespace orv {

void reportCallbackError(const char* where, const char* what) {
    trace().record("error", {{"where", where}, {"what", what}});
    logLine(std::string("error in ") + where + " callback: " + what);
}

bool runGuarded(const char* where, const std::function<void()>& fn) {
    try {
        // An empty function is skipped and counts as success.
        if (fn) fn();
        return true;
    } catch (const std::exception& e) {
        reportCallbackError(where, e.what());
    } catch (...) {
        reportCallbackError(where, "unknown exception");
    }
    return false;
}

} // namespace orv
