#pragma once
// Sound effects, each named after its moment ("tile_pressed", "win_screen"),
// and the one switch that silences them all: the settings bag's "sound".
// The game plays no music.
#include <functional>
#include <optional>
#include <string>

namespace orv {

class PropertyBag;

struct FxOptions {
    double delayMs = 0;         // through the timer manager when above 0
    std::optional<int> loops;   // absent: once; -1: until stopped
    std::optional<int> channel; // absent: any free channel
    std::function<void()> onComplete;
};

// The switch: "true"/"false" in the settings bag set it, anything else
// (nothing stored) means on.
[[nodiscard]] bool soundOn(PropertyBag& settings);

// Plays "sound/<name>.mp3" unless the switch in `settings` is off when the
// call is made. A delayed effect is dropped when the timer manager cancels
// everything (a new main menu or category screen). No name: nothing happens.
void playFX(PropertyBag& settings, const std::optional<std::string>& name,
            const FxOptions& fx = {});

// The button sound, "sound/pop_effect.mp3".
void playButtonSound(PropertyBag& settings, const FxOptions& fx = {});

} // namespace orv
