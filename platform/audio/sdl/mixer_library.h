#pragma once
// SDL_mixer, opened the first time a sound is loaded rather than when the
// program starts: it brings some forty libraries of its own (MIDI, Opus,
// FLAC, PulseAudio, JACK ...), and loading them costs about 15 ms of every
// start, headless runs included, before any sound is wanted.
#include <SDL_mixer.h>

namespace orv::sdl {

struct MixerLibrary {
    int(SDLCALL* init)(int flags);
    int(SDLCALL* openAudio)(int frequency, Uint16 format, int channels, int chunksize);
    int(SDLCALL* allocateChannels)(int numchans);
    void(SDLCALL* channelFinished)(void(SDLCALL* channel_finished)(int channel));
    int(SDLCALL* querySpec)(int* frequency, Uint16* format, int* channels);
    Mix_Chunk*(SDLCALL* loadWavRw)(SDL_RWops* src, int freesrc);
    int(SDLCALL* playChannelTimed)(int channel, Mix_Chunk* chunk, int loops, int ticks);
    int(SDLCALL* haltChannel)(int channel);
    void(SDLCALL* freeChunk)(Mix_Chunk* chunk);
    void(SDLCALL* closeAudio)();
};

// Null when the library is not installed or lacks a function; then no sound
// can be decoded or heard, as on a machine without a sound card.
[[nodiscard]] const MixerLibrary* mixerLibrary();

struct ChunkDeleter {
    void operator()(Mix_Chunk* p) const {
        if (p) mixerLibrary()->freeChunk(p); // a chunk exists only when the library does
    }
};

} // namespace orv::sdl
