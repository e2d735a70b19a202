// The automation script parser: any line gives a command carried out, or an
// exit code and one message, never a crash. Lines that would write files or
// stall (shot, dump FILE, long waits) are left out: their effects, not their
// parsing, are what they would test.
#include "app/script_driver.h"
#include "fuzz_support.h"
#include "platform/engine/engine.h"

#include <cstdlib>
#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    orv::Engine& engine = orv::fuzz::engine();
    std::istringstream lines(orv::fuzz::text(data, size));
    std::ostringstream out, err;
    orv::ScriptDriver driver(engine, nullptr, out, err);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string cmd, arg;
        words >> cmd >> arg;
        if (cmd == "shot" || (cmd == "dump" && !arg.empty())) continue;
        if (cmd == "wait" && std::strtod(arg.c_str(), nullptr) > 100) continue;
        if (cmd == "drag")
            continue; // a frame per step; its numbers go through the same checks as tap
        const auto code = driver.execute(line);
        if (code && err.str().size() > 1000) std::abort(); // messages quote input shortly
        err.str("");
    }
    return 0;
}
