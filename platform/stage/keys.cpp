/*
 * Sends each key to the listener holding the grab or, without a live one, to every added listener.
 * The list and the grab belong to the current engine. Adding, grabbing and dispatching need that
 * engine, while releasing a grab works without it.
 */
#include "platform/stage/keys.h"

#include "platform/base/current.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace orv {

namespace {
ListenerList<KeyListener>& keyListeners() {
    return Current<KeyListeners>::require().listeners;
}
} // namespace

void grabKeys(std::weak_ptr<KeyListener> listener) {
    Current<KeyListeners>::require().grab = std::move(listener);
}

void releaseKeys(const KeyListener& listener) {
    auto* keys = Current<KeyListeners>::get();
    if (!keys) return; // the engine is gone, and its grab with it
    // A listener ends only its own grab or clears an expired one, so a panel closing late leaves a
    // newer panel's grab in place.
    if (auto held = keys->grab.lock(); !held || held.get() == &listener) keys->grab.reset();
}

bool isKeyName(std::string_view key) {
    static constexpr std::array<std::string_view, 17> names = {
        "Backspace", "Delete", "Escape", "Return",   "Ctrl+Return", "Tab",
        "Shift+Tab", "Space",  "Up",     "Down",     "Left",        "Right",
        "Home",      "End",    "PageUp", "PageDown", "F1"};
    return std::find(names.begin(), names.end(), key) != names.end();
}

void addKeyListener(KeyListener& listener) {
    keyListeners().add(listener);
}

void removeKeyListener(KeyListener& listener) {
    keyListeners().remove(listener);
}

bool dispatchKey(const std::string& key) {
    // The locked pointer keeps the listener alive until its keyPressed returns, even if the key
    // closes it.
    if (auto grabbed = Current<KeyListeners>::require().grab.lock()) {
        grabbed->keyPressed(key);
        return true;
    }
    if (keyListeners().empty()) return false;
    keyListeners().forEach([&](KeyListener& listener) { listener.keyPressed(key); });
    return true;
}

} // namespace orv
