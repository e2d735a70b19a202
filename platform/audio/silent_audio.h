#pragma once
// Audio for headless runs: nothing is opened or heard; each effect's length
// is read from its file, so completions come when the sound would have
// ended, exactly as with a sound card (the trace records every play).
#include "platform/audio/audio.h"

#include <memory>

namespace orv {

[[nodiscard]] std::unique_ptr<AudioBackend> createSilentAudio();

} // namespace orv
