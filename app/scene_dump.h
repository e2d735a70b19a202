#pragma once
// The display tree as JSON, for scripts that look at the screen: one object
// per display object with its type, name, text or file, its box on the stage
// (logical units), effective opacity and visibility, whether a touch there
// reaches its listener, and its children.
#include "platform/stage/display.h"

#include <nlohmann/json_fwd.hpp>

namespace orv {

[[nodiscard]] nlohmann::json dumpScene(const DisplayObject& root);

} // namespace orv
