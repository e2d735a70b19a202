// The rules and platform settings files: anything gives the rules or a
// message, never a crash (first byte: which file and which platform).
#include "fuzz_support.h"
#include "setup/rules.h"
#include "startup/game_config.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)orv::fuzz::engine();
    static const orv::fuzz::Scratch scratch;
    if (size < 1) return 0;
    const bool android = data[0] & 1;
    scratch.write("f.json", orv::fuzz::text(data + 1, size - 1));
    orv::Rules options;
    if (data[0] & 2)
        (void)orv::loadPlatformSettings(scratch.path() / "f.json", android, options);
    else
        (void)orv::loadGameRules(scratch.path() / "f.json", android, options);
    return 0;
}
