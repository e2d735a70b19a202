#pragma once
// Screen capture: the stage drawn from the tree as it stands at the moment of
// the call, saved as a JPEG. A touch handler may change the screen, capture
// it and change it back before the next frame; the player never sees it.
#include "platform/base/files.h"

#include <filesystem>
#include <string>

namespace orv {

// Saves the screen as `fileName` in `dir`, replacing an earlier file of that
// name. Recorded in the trace as "capture" {file}. False when nothing could
// be drawn or written.
bool captureScreen(const std::string& fileName, Dir dir = Dir::Temporary, int quality = 90);

// How a capture is made: the drawing backend is one. Without one, captures
// are only recorded (and fail).
class ScreenCapturer {
public:
    // Draws the stage now and saves it as a JPEG at `file`; false on failure.
    virtual bool saveCapture(const std::filesystem::path& file, int quality) = 0;

protected:
    ~ScreenCapturer() = default;
};
// Not owned; null leaves none.
void setScreenCapturer(ScreenCapturer* capturer);
// One engine's capturer (the engine holds it; the backend sets it).
struct CaptureSlot {
    ScreenCapturer* capturer = nullptr;
};

} // namespace orv
