#include "platform/audio/sdl/alsa_messages.h"

#include "platform/base/current.h"
#include "platform/base/log.h"

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <string>

namespace orv::sdl {

namespace {

// snd_lib_error_handler_t, without ALSA's headers: the library is opened at
// run time, as SDL opens it.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err,
                                  const char* fmt, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler handler);

__attribute__((format(printf, 5, 6))) void toLog(const char* file, int line, const char* function,
                                                 int err, const char* fmt, ...) {
    (void)file;
    (void)line;
    (void)err;
    // SDL's audio thread has no engine: what ALSA says there is dropped.
    if (!Current<Diagnostics>::get() || !fmt) return;
    char text[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    logLine(std::string("ALSA: ") + (function ? function : "") + ": " + text);
}

bool install() {
    // The runtime name of ALSA's library since 2002: the one SDL opens, so the
    // handler set here is the one its calls report through.
    void* lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return false;
    auto set = reinterpret_cast<SetAlsaErrorHandler>(dlsym(lib, "snd_lib_error_set_handler"));
    if (!set) {
        dlclose(lib);
        return false;
    }
    set(&toLog);
    return true; // stays loaded: the handler lives in it
}

} // namespace

void routeAlsaMessagesToLog() {
    static const bool installed = install();
    (void)installed;
}

} // namespace orv::sdl
