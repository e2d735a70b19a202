#pragma once
// Screen capture: the stage drawn from the tree as it stands at the moment of
// the call, saved as a JPEG. A touch handler may change the screen, capture
// it and change it back before the next frame; the player never sees it.
#include "platform/base/files.h"

#include <filesystem>
#include <functional>
#include <string>

namespace orv {

// Saves the screen as `fileName` in `dir`, replacing an earlier file of that
// name. Recorded in the trace as "capture" {file}. False when nothing could
// be drawn or written.
bool captureScreen(const std::string& fileName, Dir dir = Dir::Temporary, int quality = 90);

// The drawing backend installs how a capture is made; none means captures
// are only recorded (and fail).
using CaptureHook = std::function<bool(const std::filesystem::path& file, int quality)>;
void setCaptureHook(CaptureHook hook);
// One engine's capture hook (the engine owns it).
struct CaptureSlot {
    CaptureHook hook;
};

} // namespace orv
