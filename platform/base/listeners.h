#pragma once
// The listeners a lower part tells of what happens, each registered by the
// higher part that owns it and removed by the same before it goes.
#include <algorithm>
#include <vector>

namespace orv {

template <class Listener> class ListenerList {
public:
    // Adding one already listed leaves it listed once.
    void add(Listener& listener) {
        if (!contains(&listener)) listeners_.push_back(&listener);
    }
    void remove(Listener& listener) { std::erase(listeners_, &listener); }
    void clear() { listeners_.clear(); }
    [[nodiscard]] bool empty() const { return listeners_.empty(); }

    // Tells each listener listed when it began that is still listed when its
    // turn comes: one may add or remove listeners, itself included, as it is
    // told.
    template <class Tell> void forEach(Tell&& tell) const {
        const std::vector<Listener*> listed = listeners_;
        for (Listener* listener : listed)
            if (contains(listener)) tell(*listener);
    }

private:
    [[nodiscard]] bool contains(const Listener* listener) const {
        return std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end();
    }
    std::vector<Listener*> listeners_;
};

} // namespace orv
