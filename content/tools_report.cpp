// The report file and the console of the content tools.
#include "content/tools_report.h"
#include "content/content_tools.h"
#include "content/random_letters.h"
#include "platform/base/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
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
    // Appended without waiting: a FIFO nobody reads in its place is skipped.
    const int fd = ::open(pathFor(debugFileName, Dir::Documents).c_str(),
                          O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0600);
    if (fd < 0) return;
    const std::string line = text + '\n';
    for (std::size_t done = 0; done < line.size();) {
        const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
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
