#pragma once
// Sound effects through SDL_mixer (MP3 included). With `audible` false, or
// when no audio device opens, nothing is heard: sounds are still decoded to
// learn their length, so completions come when the sound would have ended.
#include "platform/audio/audio.h"

#include <memory>

namespace orv::sdl {

[[nodiscard]] std::unique_ptr<AudioBackend> createSdlAudio(bool audible);

} // namespace orv::sdl
