#pragma once
// Sound effects: load an effect file and play it on a free or given channel,
// with a repeat count and a completion call. Works without an audio device:
// every play is recorded in the trace all the same ("sound" {name}), and the
// completion then comes after the sound's length, on the event thread.
#include "platform/base/files.h"
#include "platform/time/timer.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace orv {

// A loaded effect. Backends derive from it to keep their sample data.
class SoundEffect {
public:
    virtual ~SoundEffect() = default;
    // The file's base name without extension ("tile_pressed").
    [[nodiscard]] const std::string& name() const { return name_; }
    // Length of one play in milliseconds (0 when unknown).
    [[nodiscard]] double durationMs() const { return durationMs_; }

protected:
    SoundEffect(std::string name, double durationMs)
        : name_(std::move(name)), durationMs_(durationMs) {}

private:
    std::string name_;
    double durationMs_;
};
using SoundPtr = std::shared_ptr<const SoundEffect>;

struct SoundCompletion {
    int channel = 0;
    bool completed = true; // false when stopped before its end
};

struct PlayOptions {
    int channel = 0; // 1..channelCount(); 0 picks a free channel
    int loops = 0;   // extra plays after the first; -1 repeats until stopped
    std::function<void(const SoundCompletion&)> onComplete;
};

inline constexpr int kAudioChannels = 32;

// Null (and a "missing" trace line) when the file is missing or unreadable.
[[nodiscard]] SoundPtr loadSound(const std::string& file, Dir dir = Dir::Resources);
// The channel the sound plays on, 0 when nothing was played. A sound already
// on the chosen channel is stopped first.
int playSound(const SoundPtr& sound, PlayOptions options = {});
// Stops one channel, or every channel with 0. Completions report false.
void stopSound(int channel = 0);
[[nodiscard]] bool isChannelActive(int channel);
// The lowest free channel, 0 when all are busy.
[[nodiscard]] int findFreeChannel();
// Mixing with other apps' audio (ambient mode); the desktop has no such
// setting, so the call is only recorded.
void setAmbientMixing(bool ambient);

// What a backend does with the sound card. Completions of sounds that really
// play are reported back through audioChannelFinished() on the event thread.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    [[nodiscard]] virtual SoundPtr load(const std::filesystem::path& path) = 0;
    // Starts the sound on `channel` (1-based). False when nothing is audible
    // (no device): the caller then times the completion itself.
    virtual bool start(const SoundEffect& sound, int channel, int loops) = 0;
    virtual void stop(int channel) = 0;
};
// Not owned; null leaves a silent backend that knows no lengths.
void setAudioBackend(AudioBackend* backend);
// Called by a backend (on the event thread) when a channel it played ends.
void audioChannelFinished(int channel);
// Forgets every channel (at shutdown, or when a test starts a fresh app).
void resetAudio();

// One engine's channels and backend. The engine owns it; the functions above
// act on the current engine's.
struct AudioState {
    struct Channel {
        bool active = false;
        bool audible = false;
        std::uint64_t generation = 0;
        TimerHandle timer;
        std::function<void(const SoundCompletion&)> onComplete;
    };
    AudioBackend* backend = nullptr;
    std::array<Channel, kAudioChannels + 1> channels{}; // index 0 unused
    std::uint64_t nextGeneration = 1;
};

} // namespace orv
