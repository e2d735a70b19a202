#include "platform/audio/sdl/sdl_audio.h"

#include "platform/audio/sdl/alsa_messages.h"
#include "platform/audio/sdl/mixer_library.h"
#include "platform/base/files.h"
#include "platform/base/sdl/sdl_handles.h"
#include "platform/base/sdl/sdl_runtime.h"
#include "platform/time/frame_queue.h"

#include <array>
#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace orv::sdl {

namespace {

class SdlSound final : public SoundEffect {
public:
    SdlSound(std::string name, double ms, std::shared_ptr<Mix_Chunk> chunk)
        : SoundEffect(std::move(name), ms), chunk_(std::move(chunk)) {}
    [[nodiscard]] Mix_Chunk* chunk() const { return chunk_.get(); }

private:
    std::shared_ptr<Mix_Chunk> chunk_;
};

// SDL_mixer reports finished channels on its audio thread; they wait here
// until the event thread picks them up in a frame hook. Each play has a
// serial so a late report never ends a newer sound on the same channel.
struct FinishedQueue {
    std::mutex mutex;
    std::vector<std::pair<int, unsigned>> items;
    std::array<std::atomic<unsigned>, kAudioChannels> serial{};
};
FinishedQueue& finished() {
    static FinishedQueue q;
    return q;
}

void onChannelFinished(int mixChannel) {
    if (mixChannel < 0 || mixChannel >= kAudioChannels) return;
    auto& q = finished();
    const unsigned serial = q.serial[static_cast<size_t>(mixChannel)].load();
    std::lock_guard lock(q.mutex);
    q.items.emplace_back(mixChannel + 1, serial);
}

class SdlAudio final : public AudioBackend {
public:
    explicit SdlAudio(bool audible) : audible_(audible) {
        hook_ = addFrameHook([] {
            std::vector<std::pair<int, unsigned>> done;
            {
                std::lock_guard lock(finished().mutex);
                done.swap(finished().items);
            }
            for (auto [channel, serial] : done)
                if (finished().serial[static_cast<size_t>(channel - 1)].load() == serial)
                    audioChannelFinished(channel);
        });
    }
    ~SdlAudio() override {
        removeFrameHook(hook_);
        if (open_) {
            const MixerLibrary& mix = *mixerLibrary();
            mix.channelFinished(nullptr);
            mix.haltChannel(-1);
            cache_.clear();
            mix.closeAudio();
        }
    }

    SoundPtr load(const std::filesystem::path& path) override {
        const std::string key = path.string();
        if (auto it = cache_.find(key); it != cache_.end()) return it->second;
        // Read whole through the game's file reader; the mixer decodes it
        // from memory into a chunk of its own.
        const std::optional<std::string> bytes = readFile(path, kResourceFileCap);
        if (!bytes) return nullptr;
        SoundPtr sound;
        if (ensureOpen()) {
            std::shared_ptr<Mix_Chunk> chunk(
                mixerLibrary()->loadWavRw(
                    SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1),
                ChunkDeleter{});
            if (!chunk) return nullptr; // present but undecodable
            sound = std::make_shared<SdlSound>(path.stem().string(), lengthMs(*chunk), chunk);
        } else {
            sound = std::make_shared<SdlSound>(path.stem().string(), 0, nullptr);
        }
        cache_[key] = sound;
        return sound;
    }

    bool start(const SoundEffect& sound, int channel, int loops) override {
        const auto* s = dynamic_cast<const SdlSound*>(&sound);
        if (!audible_ || !open_ || !s || !s->chunk()) return false;
        finished().serial[static_cast<size_t>(channel - 1)]++;
        return mixerLibrary()->playChannelTimed(channel - 1, s->chunk(), loops, -1) >= 0;
    }

    void stop(int channel) override {
        if (!open_) return;
        // A halted channel reports itself finished; the new serial makes
        // that report stale, since the caller finishes the play itself.
        finished().serial[static_cast<size_t>(channel - 1)]++;
        mixerLibrary()->haltChannel(channel - 1);
    }

private:
    bool ensureOpen() {
        if (open_ || openFailed_) return open_;
        openFailed_ = true;
        const MixerLibrary* mix = mixerLibrary();
        if (!mix) return false;
        routeAlsaMessagesToLog();
        const bool wasUp = SDL_WasInit(SDL_INIT_AUDIO) != 0;
        bool opened = ensureSubsystem(SDL_INIT_AUDIO);
        if (opened) {
            mix->init(MIX_INIT_MP3);
            opened = mix->openAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0;
        }
        if (!opened) {
            // Said once, in place of what the sound system would have said.
            if (audible_) std::fputs("orvinda: no sound device: playing silently\n", stderr);
            // Left up, SDL's audio would go on looking for sound cards every
            // few seconds, for a game that will not ask again.
            if (!wasUp && SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        mix->allocateChannels(kAudioChannels);
        mix->channelFinished(&onChannelFinished);
        mix->querySpec(&freq_, &format_, &channels_);
        open_ = true;
        openFailed_ = false;
        return true;
    }

    [[nodiscard]] double lengthMs(const Mix_Chunk& chunk) const {
        const int bytesPerFrame = (SDL_AUDIO_BITSIZE(format_) / 8) * channels_;
        if (bytesPerFrame <= 0 || freq_ <= 0) return 0;
        return 1000.0 * chunk.alen / bytesPerFrame / freq_;
    }

    bool audible_;
    bool open_ = false, openFailed_ = false;
    int freq_ = 0, channels_ = 0;
    Uint16 format_ = 0;
    int hook_ = 0;
    std::map<std::string, SoundPtr> cache_;
};

} // namespace

std::unique_ptr<AudioBackend> createSdlAudio(bool audible) {
    return std::make_unique<SdlAudio>(audible);
}

} // namespace orv::sdl
