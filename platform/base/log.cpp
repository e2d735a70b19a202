#include "platform/base/log.h"

#include "platform/base/current.h"

#include <cstdio>

namespace orv {

void setDiagnosticsEnabled(bool enabled) {
    Current<Diagnostics>::require().enabled = enabled;
}
bool diagnosticsEnabled() {
    // With no engine in use (a tool, a crash report) lines are written.
    const Diagnostics* d = Current<Diagnostics>::get();
    return !d || d->enabled;
}
void logLine(const std::string& line) {
    if (!diagnosticsEnabled()) return;
    std::fprintf(stderr, "%s\n", line.c_str());
}

} // namespace orv
