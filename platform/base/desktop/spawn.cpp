#include "platform/base/desktop/spawn.h"

#include "platform/base/log.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <ctime>
#include <unistd.h>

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

struct HelperLog {
    std::filesystem::path file;
    std::uintmax_t rotateAt = 0;
};
HelperLog& helperLog() {
    static HelperLog log;
    return log;
}

// The log opened for appending, with a line naming the helper; -1 when
// there is none or it cannot be written (the helper then prints nowhere).
int openHelperLog(const std::string& program) {
    const HelperLog& log = helperLog();
    if (log.file.empty()) return -1;
    std::error_code ec;
    const auto size = std::filesystem::file_size(log.file, ec);
    const int flags =
        O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | (!ec && size > log.rotateAt ? O_TRUNC : 0);
    const int fd = ::open(log.file.c_str(), flags, 0600);
    if (fd < 0) return -1;
    const std::time_t now = std::time(nullptr);
    char stamp[32] = {};
    std::tm tm{};
    if (::localtime_r(&now, &tm)) std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &tm);
    const std::string line = std::string("--- ") + stamp + " " + program + "\n";
    if (::write(fd, line.data(), line.size()) < 0) {
        ::close(fd);
        return -1;
    }
    return fd;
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
    const int log = openHelperLog(argv[0]);
    if (log >= 0) {
        posix_spawn_file_actions_adddup2(&actions.fa, log, 1);
        posix_spawn_file_actions_adddup2(&actions.fa, log, 2);
    } else {
        posix_spawn_file_actions_addopen(&actions.fa, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions.fa, 2, "/dev/null", O_WRONLY, 0);
    }
    pid_t pid = 0;
    const int rc = ::posix_spawnp(&pid, args[0], &actions.fa, nullptr, args.data(), environ);
    if (log >= 0) ::close(log);
    if (rc != 0) {
        logLine("cannot start " + argv[0] + ": " + std::strerror(rc));
        return false;
    }
    children().push_back(pid);
    return true;
}

void setHelperLog(const std::filesystem::path& file, std::uintmax_t rotateAt) {
    helperLog() = {file, rotateAt};
}

} // namespace orv
