#include "platform/audio/audio.h"

#include "platform/base/current.h"
#include "platform/base/trace.h"
#include "platform/time/timer.h"

#include <array>

namespace orv {

namespace {

// Without a sound card the file is still checked, so a missing effect shows
// up in the trace exactly as it would with one.
class SilentSound final : public SoundEffect {
public:
    explicit SilentSound(std::string name) : SoundEffect(std::move(name), 0) {}
};

using Channel = AudioState::Channel;

AudioState& state() {
    return Current<AudioState>::require();
}

bool validChannel(int channel) {
    return channel >= 1 && channel <= kAudioChannels;
}

// Ends a channel's play and calls its completion (after the slot is free, so
// the completion may start a new sound on the same channel).
void finish(int channel, bool completed) {
    Channel& ch = state().channels[channel];
    if (!ch.active) return;
    if (ch.timer) cancelTimer(ch.timer);
    auto done = std::move(ch.onComplete);
    ch = Channel{};
    if (done) done(SoundCompletion{channel, completed});
}

} // namespace

SoundPtr loadSound(const std::string& file, Dir dir) {
    const std::filesystem::path path = pathFor(file, dir);
    SoundPtr sound;
    if (state().backend) {
        sound = state().backend->load(path);
    } else {
        std::error_code ec;
        if (std::filesystem::is_regular_file(path, ec))
            sound = std::make_shared<SilentSound>(path.stem().string());
    }
    if (!sound) trace().record("missing", {{"file", file}});
    return sound;
}

int playSound(const SoundPtr& sound, PlayOptions options) {
    if (!sound) return 0;
    int channel = options.channel;
    if (channel == 0) channel = findFreeChannel();
    if (!validChannel(channel)) return 0;
    if (state().channels[channel].active) {
        if (state().backend && state().channels[channel].audible) state().backend->stop(channel);
        finish(channel, false);
    }

    trace().record("sound", {{"name", sound->name()}, {"channel", channel}});

    const bool audible = state().backend && state().backend->start(*sound, channel, options.loops);
    Channel& ch = state().channels[channel];
    ch.active = true;
    ch.audible = audible;
    ch.generation = state().nextGeneration++;
    ch.onComplete = std::move(options.onComplete);
    if (!audible && options.loops >= 0) {
        // Nothing to hear: the sound "ends" after its length, on the clock the
        // rest of the game runs on (virtual when headless).
        const double ms = sound->durationMs() * (options.loops + 1);
        const std::uint64_t generation = ch.generation;
        ch.timer = performWithDelay(ms, [channel, generation] {
            Channel& c = state().channels[channel];
            if (!c.active || c.generation != generation) return;
            c.timer = {};
            finish(channel, true);
        });
    }
    return channel;
}

void stopSound(int channel) {
    if (channel == 0) {
        for (int c = 1; c <= kAudioChannels; ++c)
            stopSound(c);
        return;
    }
    if (!validChannel(channel) || !state().channels[channel].active) return;
    if (state().backend && state().channels[channel].audible) state().backend->stop(channel);
    finish(channel, false);
}

bool isChannelActive(int channel) {
    return validChannel(channel) && state().channels[channel].active;
}

int findFreeChannel() {
    for (int c = 1; c <= kAudioChannels; ++c)
        if (!state().channels[c].active) return c;
    return 0;
}

void setAmbientMixing(bool ambient) {
    trace().record("audioMode", {{"ambient", ambient}});
}

void setAudioBackend(AudioBackend* backend) {
    state().backend = backend;
}

void audioChannelFinished(int channel) {
    if (!validChannel(channel) || !state().channels[channel].audible) return;
    finish(channel, true);
}

void resetAudio() {
    for (auto& ch : state().channels) {
        if (ch.timer) cancelTimer(ch.timer);
        ch = Channel{};
    }
}

} // namespace orv
