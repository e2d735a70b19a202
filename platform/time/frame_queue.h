#pragma once
// Work a service hands to a later frame: completions that a phone would
// deliver asynchronously (a login answer, a composer closing) run from the
// engine's frame hooks, never inside the call that caused them.
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace orv {

// Work the frame runs after transitions (network completions). Returns an id
// for removal.
int addFrameHook(std::function<void()> hook);
void removeFrameHook(int id);
// The frame loop: runs every hook installed before the call (one that
// throws does not stop the rest).
void runFrameHooks();

// One engine's frame hooks. The engine owns it; the functions above act on
// the current engine's.
struct FrameHooks {
    std::map<int, std::function<void()>> hooks;
    int nextId = 1;
};

// One engine frame hook owned by a service. arm() installs it into the
// current engine unless that engine still holds it (a hook an engine dropped,
// or one left in another engine, moves to the current one with the next
// piece of work). It is removed from the engine it went into when the slot
// dies.
class FrameHookSlot {
public:
    FrameHookSlot() = default;
    ~FrameHookSlot();
    FrameHookSlot(const FrameHookSlot&) = delete;
    FrameHookSlot& operator=(const FrameHookSlot&) = delete;
    void arm(const std::function<void()>& hook);

private:
    struct Token {};
    // Alive exactly as long as the engine keeps the installed hook, which
    // owns the only strong reference; so a remembered id is never stale.
    std::weak_ptr<Token> installed_;
    FrameHooks* hooks_ = nullptr;
    int id_ = 0;
};

class FrameQueue {
public:
    // Runs `fn` from the next frame (or the next flush()).
    void post(std::function<void()> fn);
    // Runs everything posted before the call; work posted meanwhile waits
    // for the next one.
    void flush();
    [[nodiscard]] bool empty() const { return items_.empty(); }

private:
    std::vector<std::function<void()>> items_;
    bool flushing_ = false;
    FrameHookSlot hook_;
};

} // namespace orv
