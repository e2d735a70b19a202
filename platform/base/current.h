#pragma once
// The engine part the short free functions act on. An Engine owns one of each
// part (its clock, timers, stage...); the owner that runs it binds them to the
// thread with an Engine::Use, and `performWithDelay`, `transitionTo`,
// `stage()` and the rest then reach that engine's part through Current<Part>.
// Binding is scoped and nests (Engine::Use checks the order), so a test can
// build two engines and switch between them; with no engine in use, get() is
// null and require() throws.
#include <stdexcept>
#include <utility>

namespace orv {

template <class Part> class Current {
public:
    [[nodiscard]] static Part* get() noexcept { return bound_; }
    [[nodiscard]] static Part& require() {
        if (!bound_) throw std::logic_error("no engine is in use on this thread");
        return *bound_;
    }

    // Makes `part` the current one until the binding goes; the one before
    // comes back then.
    class Binding {
    public:
        explicit Binding(Part& part) noexcept : previous_(std::exchange(bound_, &part)) {}
        ~Binding() { bound_ = previous_; }
        Binding(const Binding&) = delete;
        Binding& operator=(const Binding&) = delete;

    private:
        Part* previous_;
    };

private:
    static inline thread_local Part* bound_ = nullptr;
};

} // namespace orv
