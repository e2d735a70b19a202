#pragma once
// Diagnostic printing: on in test builds, off in releases.
#include <string>

namespace orv {
void setDiagnosticsEnabled(bool enabled);
[[nodiscard]] bool diagnosticsEnabled();
// One line to standard error when diagnostics are on.
void logLine(const std::string& line);
// One engine's switch (the engine owns it).
struct Diagnostics {
    bool enabled = true;
};
} // namespace orv
