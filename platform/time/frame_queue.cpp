#include "platform/time/frame_queue.h"

#include "platform/base/callbacks.h"
#include "platform/base/current.h"

#include <map>

namespace orv {
namespace {

FrameHooks& hooks() {
    return Current<FrameHooks>::require();
}

} // namespace

int addFrameHook(std::function<void()> hook) {
    auto& h = hooks();
    const int id = h.nextId++;
    h.hooks.emplace(id, std::move(hook));
    return id;
}

void removeFrameHook(int id) {
    hooks().hooks.erase(id);
}

void runFrameHooks() {
    auto& h = hooks();
    std::vector<int> ids;
    for (const auto& [id, hook] : h.hooks)
        ids.push_back(id);
    for (const int id : ids) {
        auto it = h.hooks.find(id);
        if (it == h.hooks.end() || !it->second) continue;
        const auto hook = it->second; // the hook may remove itself
        runGuarded("frameHook", hook);
    }
}

FrameHookSlot::~FrameHookSlot() {
    // A live token means the engine it went into still holds the hook.
    if (!installed_.expired()) hooks_->hooks.erase(id_);
}

void FrameHookSlot::arm(const std::function<void()>& hook) {
    FrameHooks& now = hooks();
    if (!installed_.expired()) {
        if (hooks_ == &now) return;
        // Handed to another engine (the app's next run): its frames run it now.
        hooks_->hooks.erase(id_);
    }
    auto token = std::make_shared<Token>();
    installed_ = token;
    hooks_ = &now;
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
