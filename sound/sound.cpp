/*
 * Plays effects by name, at once or after a delay: playFX checks the name and the player's sound
 * switch, then reaches playNow directly or through a timer.
 */
#include "sound/sound.h"

#include "platform/audio/audio.h"
#include "platform/time/timer.h"
#include "storage/property_bag.h"

namespace orv {

bool soundOn(PropertyBag& settings) {
    if (!settings.has("sound")) return true;
    // A value that is missing or not a flag counts as on, so only a stored false turns effects
    // off.
    return settings.getProperty("sound").flag().value_or(true);
}

namespace {
void playNow(const std::string& name, const FxOptions& fx) {
    auto sound = loadSound("sound/" + name + ".mp3");
    if (!sound) return;
    PlayOptions play;
    play.channel = fx.channel.value_or(0);
    play.loops = fx.loops.value_or(0);
    if (fx.onComplete) {
        auto done = fx.onComplete;
        play.onComplete = [done](const SoundCompletion&) { done(); };
    }
    playSound(sound, std::move(play));
}
} // namespace

void playFX(PropertyBag& settings, const std::optional<std::string>& name, const FxOptions& fx) {
    if (!name || name->empty()) return;
    // The switch is read now: an effect scheduled before the player turned
    // sound off still plays.
    if (!soundOn(settings)) return;
    if (fx.delayMs <= 0) {
        playNow(*name, fx);
        return;
    }
    const std::string n = *name;
    // Name and options are captured as copies, since the caller's references may be gone when the
    // timer fires.
    timerManager().create("", fx.delayMs, [n, fx] { playNow(n, fx); });
}

void playButtonSound(PropertyBag& settings, const FxOptions& fx) {
    playFX(settings, std::string("pop_effect"), fx);
}

} // namespace orv
