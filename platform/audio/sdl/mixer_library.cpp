#include "platform/audio/sdl/mixer_library.h"

#include <dlfcn.h>

namespace orv::sdl {

namespace {

template <typename F> bool bind(void* lib, const char* name, F& fn) {
    fn = reinterpret_cast<F>(dlsym(lib, name));
    return fn != nullptr;
}

const MixerLibrary* open() {
    // The runtime name of SDL_mixer 2: stable for every 2.x release.
    void* lib = dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return nullptr;
    static MixerLibrary m{};
    const bool ok =
        bind(lib, "Mix_Init", m.init) && bind(lib, "Mix_OpenAudio", m.openAudio) &&
        bind(lib, "Mix_AllocateChannels", m.allocateChannels) &&
        bind(lib, "Mix_ChannelFinished", m.channelFinished) &&
        bind(lib, "Mix_QuerySpec", m.querySpec) && bind(lib, "Mix_LoadWAV_RW", m.loadWavRw) &&
        bind(lib, "Mix_PlayChannelTimed", m.playChannelTimed) &&
        bind(lib, "Mix_HaltChannel", m.haltChannel) && bind(lib, "Mix_FreeChunk", m.freeChunk) &&
        bind(lib, "Mix_CloseAudio", m.closeAudio);
    if (!ok) {
        dlclose(lib);
        return nullptr;
    }
    return &m; // stays loaded: its audio thread may run until the program ends
}

} // namespace

const MixerLibrary* mixerLibrary() {
    static const MixerLibrary* library = open();
    return library;
}

} // namespace orv::sdl
