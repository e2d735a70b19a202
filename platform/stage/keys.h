#pragma once
// The physical keyboard: typed text (UTF-8, one character at a time) and the
// named keys "Backspace", "Escape" and "Return". The game registers one
// handler; the window backend and the automation driver feed it.
#include <functional>
#include <string>

namespace orv {

using KeyHandler = std::function<void(const std::string& key)>;
void setKeyHandler(KeyHandler handler); // empty releases
// Hands one key to the handler; false when none is registered.
bool dispatchKey(const std::string& key);

} // namespace orv
