#include "platform/stage/keys.h"

namespace orv {

namespace {
KeyHandler& storedHandler() {
    static KeyHandler handler;
    return handler;
}
} // namespace

void setKeyHandler(KeyHandler handler) {
    storedHandler() = std::move(handler);
}

bool dispatchKey(const std::string& key) {
    KeyHandler handler = storedHandler(); // may be replaced while it runs
    if (!handler) return false;
    handler(key);
    return true;
}

} // namespace orv
