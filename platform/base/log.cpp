#include "platform/base/log.h"

#include <cstdio>

namespace orv {
namespace {
bool g_enabled = true;
}
void setDiagnosticsEnabled(bool enabled) { g_enabled = enabled; }
bool diagnosticsEnabled() { return g_enabled; }
void logLine(const std::string& line) {
    if (!g_enabled) return;
    std::fprintf(stderr, "%s\n", line.c_str());
}
} // namespace orv
