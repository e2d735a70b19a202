// The report file and the console of the content tools.
#include "content/tools_report.h"
#include "content/content_tools.h"
#include "content/random_letters.h"
#include "platform/base/files.h"

#include <fstream>
#include <ostream>
#include <system_error>

namespace orv {
namespace {

struct ToolsState {
    bool loaded = false;
};
ToolsState& state() {
    static ToolsState s;
    return s;
}

} // namespace

void loadContentTools() {
    std::error_code ec;
    std::filesystem::remove(pathFor(debugFileName, Dir::Documents), ec);
    // The filler generator's call counter starts over with the tools.
    resetRandomLettersCounter();
    state().loaded = true;
}

bool contentToolsLoaded() {
    return state().loaded;
}

void unloadContentTools() {
    state().loaded = false;
}

void printToFile(const std::string& text) {
    std::ofstream out(pathFor(debugFileName, Dir::Documents), std::ios::binary | std::ios::app);
    out << text << '\n';
}

void StreamConsole::print(const std::string& text) {
    out_ << text << '\n' << std::flush;
}

namespace tools {

void publish(ToolConsole& console, const std::string& text) {
    console.print(text);
    printToFile(text);
}

} // namespace tools
} // namespace orv
