/*
 * Starts helper programs through posix_spawnp, with their standard streams redirected, in two
 * separate ways. spawnHelper returns at once and puts the child on a shared list; pollHelpers
 * later reaps it from there and calls its listener, while children without a listener are also
 * reaped at the next spawnHelper. helperOutput keeps off that list: it reads its own child through
 * a pipe and waits for it before returning. The list and the log setting have no lock, so their
 * users belong on one thread.
 */
#include "platform/base/desktop/spawn.h"

#include "platform/base/log.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>

extern char** environ;

namespace orv {
namespace {

struct Child {
    pid_t pid = 0;
    std::function<void(bool)> ended;
};

std::vector<Child>& children() {
    static std::vector<Child> list;
    return list;
}

// Helpers nobody listens to are reaped quietly.
void reapUnwatched() {
    // Children with a listener stay listed even if they have ended: reaping one here would use up
    // the exit status that pollHelpers must report.
    std::erase_if(children(), [](const Child& c) {
        return !c.ended && ::waitpid(c.pid, nullptr, WNOHANG) != 0;
    });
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
    // With rotateAt at 1048576, a log of 1048577 bytes is emptied and one of exactly 1048576 is
    // still appended to. A missing file sets ec, so its size is not consulted and O_CREAT makes
    // it.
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

// The pointers lead into the caller's strings, so argv must outlive the result and stay unchanged.
// The closing null marks the end of the arguments for the spawn call.
std::vector<char*> argvOf(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    return args;
}

} // namespace

bool spawnHelper(const std::vector<std::string>& argv, std::function<void(bool succeeded)> ended) {
    reapUnwatched();
    if (argv.empty() || argv[0].empty()) return false;
    std::vector<char*> args = argvOf(argv);

    FileActions actions;
    posix_spawn_file_actions_addopen(&actions.fa, 0, "/dev/null", O_RDONLY, 0);
    const int log = openHelperLog(argv[0]);
    if (log >= 0) {
        // The log descriptor is close-on-exec, but the copies made by dup2 are not, so the helper
        // keeps just 1 and 2.
        posix_spawn_file_actions_adddup2(&actions.fa, log, 1);
        posix_spawn_file_actions_adddup2(&actions.fa, log, 2);
    } else {
        posix_spawn_file_actions_addopen(&actions.fa, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions.fa, 2, "/dev/null", O_WRONLY, 0);
    }
    pid_t pid = 0;
    const int rc = ::posix_spawnp(&pid, args[0], &actions.fa, nullptr, args.data(), environ);
    if (log >= 0) ::close(log);
    // posix_spawnp returns the error number itself, so strerror gets rc and not errno.
    if (rc != 0) {
        logLine("cannot start " + argv[0] + ": " + std::strerror(rc));
        return false;
    }
    children().push_back({pid, std::move(ended)});
    return true;
}

void setHelperLog(const std::filesystem::path& file, std::uintmax_t rotateAt) {
    helperLog() = {file, rotateAt};
}

void pollHelpers() {
    std::vector<std::pair<std::function<void(bool)>, bool>> outcomes;
    std::erase_if(children(), [&](Child& c) {
        int status = 0;
        if (::waitpid(c.pid, &status, WNOHANG) == 0) return false; // still running
        // A helper ended by a signal counts as failed, like one with a nonzero status.
        const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (c.ended) outcomes.emplace_back(std::move(c.ended), ok);
        return true;
    });
    // After the list is settled: a listener may start the next helper.
    for (auto& [ended, ok] : outcomes)
        ended(ok);
}

std::optional<std::string> helperOutput(const std::vector<std::string>& argv, int timeoutMs) {
    if (argv.empty() || argv[0].empty()) return std::nullopt;
    int pipeFds[2];
    // Close-on-exec keeps the helper from holding a spare write end. The parent's own is closed
    // right after the spawn, since read reports the end only once every write end is gone.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return std::nullopt;
    std::vector<char*> args = argvOf(argv);
    FileActions actions;
    posix_spawn_file_actions_addopen(&actions.fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions.fa, pipeFds[1], 1);
    posix_spawn_file_actions_addopen(&actions.fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = ::posix_spawnp(&pid, args[0], &actions.fa, nullptr, args.data(), environ);
    ::close(pipeFds[1]);
    if (rc != 0) {
        ::close(pipeFds[0]);
        return std::nullopt;
    }
    std::string out;
    bool timedOut = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              end - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) {
            timedOut = true;
            break;
        }
        pollfd p{pipeFds[0], POLLIN, 0};
        // The time left is above zero here, so poll never gets a negative timeout, which would
        // mean waiting forever.
        const int ready = ::poll(&p, 1, int(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) {
            timedOut = ready == 0;
            break;
        }
        char buf[4096];
        const ssize_t n = ::read(pipeFds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break; // the helper closed its output
        // Output past 64 KiB is read but dropped, so a talkative helper doesn't block on a full
        // pipe. The check comes before the append, so the result can exceed the limit by up to
        // 4095 bytes.
        if (out.size() < 64 * 1024) out.append(buf, size_t(n));
    }
    ::close(pipeFds[0]);
    // The child is not reaped yet, so its pid cannot have passed to another process. The kill
    // comes first so that the blocking wait below can end.
    if (timedOut) ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (timedOut || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return out;
}

} // namespace orv
