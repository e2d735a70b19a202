#include "platform/stage/capture.h"

#include "platform/base/current.h"
#include "platform/base/trace.h"

namespace orv {

namespace {
CaptureHook& storedHook() {
    return Current<CaptureSlot>::require().hook;
}
} // namespace

void setCaptureHook(CaptureHook hook) {
    storedHook() = std::move(hook);
}

bool captureScreen(const std::string& fileName, Dir dir, int quality) {
    const std::filesystem::path file = pathFor(fileName, dir);
    trace().record("capture", {{"file", file.string()}});
    const CaptureHook& hook = storedHook();
    return hook && hook(file, quality);
}

} // namespace orv
