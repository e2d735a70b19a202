#pragma once
// The physical keyboard: typed text (UTF-8, one character at a time) and the
// named keys (isNamedKey). The game listens; the window backend and the
// automation driver feed it.
#include "platform/base/listeners.h"

#include <string>
#include <string_view>

namespace orv {

// Told of every key. The game's acts on the screen shown.
class KeyListener {
public:
    virtual void keyPressed(const std::string& key) = 0;

protected:
    ~KeyListener() = default;
};

// A listener hears every key from when it is added until it is removed.
void addKeyListener(KeyListener& listener);
void removeKeyListener(KeyListener& listener);
// "Backspace", "Escape", "Return", "Tab", "Shift+Tab", "Up", "Down",
// "Left", "Right", "Space": the keys that are heard by name, not as text.
[[nodiscard]] bool isNamedKey(std::string_view key);
// Hands one key to every listener; false when none listens.
bool dispatchKey(const std::string& key);

// One engine's key listeners (the engine owns them).
struct KeyListeners {
    ListenerList<KeyListener> listeners;
};

} // namespace orv
