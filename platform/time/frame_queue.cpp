#include "platform/time/frame_queue.h"

#include "platform/base/callbacks.h"

#include <map>

namespace orv {
namespace {

struct Hooks {
    std::map<int, std::function<void()>> hooks;
    int nextId = 1;
};

Hooks& hooks() {
    static Hooks h;
    return h;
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

void resetFrameHooks() {
    // Moved out first: a hook's captures may remove hooks as they die.
    const auto dropped = std::move(hooks().hooks);
    hooks().hooks.clear();
}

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
