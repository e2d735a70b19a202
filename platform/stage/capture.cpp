/*
 * Records each capture request in the trace, then passes it to the current engine's capturer,
 * whose answer is the result.
 */
#include "platform/stage/capture.h"

#include "platform/base/current.h"
#include "platform/base/trace.h"

namespace orv {

void setScreenCapturer(ScreenCapturer* capturer) {
    Current<CaptureSlot>::require().capturer = capturer;
}

bool captureScreen(const std::string& fileName, Dir dir, int quality) {
    const std::filesystem::path file = pathFor(fileName, dir);
    // Recorded before the attempt, so failed captures show up too.
    trace().record("capture", {{"file", file.string()}});
    ScreenCapturer* capturer = Current<CaptureSlot>::require().capturer;
    return capturer && capturer->saveCapture(file, quality);
}

} // namespace orv
