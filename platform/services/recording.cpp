/*
 * Hands out the installed services' recorders, and aborts with a message when there are none.
 */
#include "platform/services/recording.h"

#include <cstdio>
#include <cstdlib>

namespace orv {

Recorders& recorders() {
    Recorders* r = services().recorders();
    if (!r) {
        std::fprintf(stderr, "recorders(): the desktop services are installed\n");
        std::abort();
    }
    return *r;
}

} // namespace orv
