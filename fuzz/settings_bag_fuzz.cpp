// The settings file "s.cfg" as the bag loads it: any bytes load without a
// crash, and a file the bag rewrote in its own form loads to the same file.
#include "fuzz_support.h"
#include "storage/property_bag.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)orv::fuzz::engine();
    static const orv::fuzz::Scratch scratch;
    const auto file = scratch.path() / "s.cfg";
    scratch.write("s.cfg", orv::fuzz::text(data, size));
    orv::PropertyBag bag;
    bag.load(file);
    (void)bag.getProperty("language");
    (void)bag.getProperty("sound", true);
    const auto once = orv::readFile(file);
    orv::PropertyBag again;
    again.load(file);
    if (orv::readFile(file) != once) std::abort();
    return 0;
}
