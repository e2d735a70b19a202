// Orvinda: four pictures, one word.
#include "app/app_runner.h"

#include <malloc.h>

#include <string>
#include <vector>

namespace {
// Pictures and textures (plain memory with the software renderer) come and
// go with every screen; blocks of this size or more are mapped on their own
// and handed back when freed, so the heap does not keep the high-water mark
// of every screen seen (glibc would otherwise raise this bound as they go).
void keepLargeBlocksOffTheHeap() {
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
}
} // namespace

int main(int argc, char** argv) {
    keepLargeBlocksOffTheHeap();
    return orv::runApp(std::vector<std::string>(argv, argv + argc));
}
