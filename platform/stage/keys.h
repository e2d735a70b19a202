#pragma once
// The physical keyboard: typed text (UTF-8, one character at a time) and the
// named keys (isKeyName). The game listens; the window backend and the
// automation driver feed it.
#include "platform/base/listeners.h"

#include <memory>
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
// Hands one key to every listener; false when none listens.
bool dispatchKey(const std::string& key);

// While `listener` lives and holds the grab, every key goes to it alone: a
// panel over everything that is being typed into. A later grab takes over;
// releaseKeys (or the listener's end) gives the keys back to all.
void grabKeys(std::weak_ptr<KeyListener> listener);
void releaseKeys(const KeyListener& listener);

// The names of the keys that are not text: "Backspace", "Delete", "Escape",
// "Return", "Ctrl+Return", "Tab", "Shift+Tab", "Space", "Up", "Down", "Left",
// "Right", "Home", "End", "PageUp", "PageDown", "F1". Anything else a key
// brings is a typed character.
[[nodiscard]] bool isKeyName(std::string_view key);

// One engine's key listeners (the engine owns them).
struct KeyListeners {
    ListenerList<KeyListener> listeners;
    std::weak_ptr<KeyListener> grab;
};

} // namespace orv
