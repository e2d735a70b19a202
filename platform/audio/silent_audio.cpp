/*
 * Measures each effect once and keeps the result by path, but never plays it.
 */
#include "platform/audio/silent_audio.h"

#include "platform/audio/sound_length.h"

#include <map>

namespace orv {

namespace {

class MeasuredSound final : public SoundEffect {
public:
    MeasuredSound(std::string name, double ms) : SoundEffect(std::move(name), ms) {}
};

class SilentAudio final : public AudioBackend {
public:
    SoundPtr load(const std::filesystem::path& path) override {
        const std::string key = path.string();
        if (auto it = cache_.find(key); it != cache_.end()) return it->second;
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) return nullptr;
        const auto ms = soundLengthMs(path);
        // Failures are not cached, so a later load of the same path tries the file again.
        if (!ms) return nullptr; // present but not a sound
        auto sound = std::make_shared<MeasuredSound>(path.stem().string(), *ms);
        cache_[key] = sound;
        return sound;
    }
    // False makes playSound time the completion itself: a 500 ms sound with loops 2 completes
    // after 1500 ms, and loops -1 gets no timer.
    bool start(const SoundEffect&, int, int) override { return false; }
    void stop(int) override {}

private:
    std::map<std::string, SoundPtr> cache_;
};

} // namespace

std::unique_ptr<AudioBackend> createSilentAudio() {
    return std::make_unique<SilentAudio>();
}

} // namespace orv
