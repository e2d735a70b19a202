#pragma once
// How long a sound file plays, read from its headers and frames without
// decoding it: WAV (PCM) and MP3. Headless runs learn lengths this way, so
// completions come when the sound would have ended without opening a mixer.
#include <filesystem>
#include <optional>

namespace orv {

// Milliseconds of one play; nothing for a file of another kind or a damaged one.
[[nodiscard]] std::optional<double> soundLengthMs(const std::filesystem::path& file);

} // namespace orv
