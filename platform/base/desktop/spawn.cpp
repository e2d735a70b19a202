#include "platform/base/desktop/spawn.h"

#include "platform/base/log.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>

extern char** environ;

namespace orv {
namespace {

std::vector<pid_t>& children() {
    static std::vector<pid_t> list;
    return list;
}

void reapEnded() {
    auto& list = children();
    std::erase_if(list, [](pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; });
}

struct FileActions {
    posix_spawn_file_actions_t fa;
    FileActions() { posix_spawn_file_actions_init(&fa); }
    ~FileActions() { posix_spawn_file_actions_destroy(&fa); }
};

} // namespace

bool spawnHelper(const std::vector<std::string>& argv) {
    reapEnded();
    if (argv.empty() || argv[0].empty()) return false;
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    FileActions actions;
    posix_spawn_file_actions_addopen(&actions.fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions.fa, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = ::posix_spawnp(&pid, args[0], &actions.fa, nullptr, args.data(), environ);
    if (rc != 0) {
        logLine("cannot start " + argv[0] + ": " + std::strerror(rc));
        return false;
    }
    children().push_back(pid);
    return true;
}

} // namespace orv
