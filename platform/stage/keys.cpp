#include "platform/stage/keys.h"

#include "platform/base/current.h"

namespace orv {

namespace {
ListenerList<KeyListener>& keyListeners() {
    return Current<KeyListeners>::require().listeners;
}
} // namespace

void addKeyListener(KeyListener& listener) {
    keyListeners().add(listener);
}

void removeKeyListener(KeyListener& listener) {
    keyListeners().remove(listener);
}

bool isNamedKey(std::string_view key) {
    for (const char* named : {"Backspace", "Escape", "Return", "Tab", "Shift+Tab", "Up", "Down",
                              "Left", "Right", "Space"})
        if (key == named) return true;
    return false;
}

bool dispatchKey(const std::string& key) {
    if (keyListeners().empty()) return false;
    keyListeners().forEach([&](KeyListener& listener) { listener.keyPressed(key); });
    return true;
}

} // namespace orv
