#include "platform/time/frame_queue.h"

#include "platform/engine/engine.h"

namespace orv {

FrameHookSlot::~FrameHookSlot() {
    if (!installed_.expired()) removeFrameHook(id_);
}

void FrameHookSlot::arm(const std::function<void()>& hook) {
    if (!installed_.expired()) return;
    auto token = std::make_shared<Token>();
    installed_ = token;
    id_ = addFrameHook([token, hook] { hook(); });
}

void FrameQueue::post(std::function<void()> fn) {
    hook_.arm([this] { flush(); });
    items_.push_back(std::move(fn));
}

void FrameQueue::flush() {
    if (flushing_ || items_.empty()) return;
    flushing_ = true;
    std::vector<std::function<void()>> now;
    now.swap(items_);
    for (auto& fn : now)
        runGuarded("frameQueue", fn); // one that throws does not drop the rest
    flushing_ = false;
}

} // namespace orv
