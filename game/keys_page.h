#pragma once
// The info menu's page of keys: what the keyboard and a gamepad do, in two
// sections of rows, the key on the left and what it does on the right, in a
// list that scrolls (drag, wheel, page keys) when the plate is too short.
#include "game/screen_features.h"
#include "platform/stage/scroll_view.h"

#include <memory>
#include <string_view>
#include <vector>

namespace orv {

// The rows of a section, in order; each names the text keys
// "keys_<row>_key" (the key) and "keys_<row>_text" (what it does).
struct KeysSection {
    std::string_view headlineKey;
    std::vector<std::string_view> rows;
};
[[nodiscard]] const std::vector<KeysSection>& keysSections();

// The list in a scroll view with the window `window`, inside `parent`;
// named "keysList" in the scene dump, its rows "keysRow".
std::shared_ptr<ScrollView> createKeysList(Group* parent, const ScreenFeatures& features,
                                           const ScrollViewOptions& window);

} // namespace orv
