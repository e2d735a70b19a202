#include "platform/base/files.h"

#include "platform/base/current.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>

namespace orv {
namespace fs = std::filesystem;

namespace {
Directories& dirs() {
    return Current<Directories>::require();
}

bool fsyncPath(const fs::path& p, int flags) {
    int fd = ::open(p.c_str(), flags);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// The rename and the directory flush that makes it last.
bool renameDurably(const fs::path& from, const fs::path& target) {
    if (::rename(from.c_str(), target.c_str()) != 0) return false;
    fsyncPath(target.parent_path().empty() ? fs::path(".") : target.parent_path(),
              O_RDONLY | O_DIRECTORY);
    return true;
}

// Private to this user: the game's data is nobody else's business.
void createPrivateDirectory(const fs::path& dir) {
    std::error_code ec;
    if (fs::exists(dir, ec)) return;
    if (dir.has_parent_path()) fs::create_directories(dir.parent_path(), ec);
    ::mkdir(dir.c_str(), 0700);
}

bool processLives(long pid) {
    if (pid <= 0 || pid > INT32_MAX) return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}
} // namespace

std::string temporaryMarker(const std::string& kind) {
    return kind + "-" + std::to_string(::getpid()) + "-";
}

TempFile createTempSibling(const fs::path& target, const std::string& kind) {
    // ".s.cfg.tmp-1234-Ab3xYz": the writer's process id, so a later start can
    // tell a file left by a killed run from one a running copy is writing.
    std::string pattern = (target.parent_path() /
                           ("." + target.filename().string() + temporaryMarker(kind) + "XXXXXX"))
                              .string();
    TempFile out;
    out.fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (out.fd >= 0) out.path = pattern;
    return out;
}

int removeStaleTemporaries(const fs::path& dir) {
    // ".NAME.tmp-PID-N" and ".NAME.part-PID-XXXXXX" of a process that is gone;
    // the older forms without a process id (".NAME.tmpN", ".NAME.part-XXXXXX")
    // once they are an hour old.
    static const std::regex withPid(R"(\..+\.(tmp|part)-(\d{1,10})-[A-Za-z0-9]+)");
    static const std::regex legacy(R"(\..+\.(tmp\d+|part-[A-Za-z0-9]{6}))");
    int removed = 0;
    std::error_code ec;
    const auto now = fs::file_time_type::clock::now();
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::smatch m;
        bool stale = false;
        if (std::regex_match(name, m, withPid)) {
            const long pid = std::stol(m[2].str());
            stale = pid != ::getpid() && !processLives(pid);
        } else if (std::regex_match(name, legacy)) {
            std::error_code e2;
            const auto age = now - fs::last_write_time(it->path(), e2);
            stale = !e2 && age > std::chrono::hours(1);
        }
        std::error_code e3;
        if (stale && it->symlink_status(e3).type() == fs::file_type::regular && fs::remove(it->path(), e3))
            ++removed;
    }
    return removed;
}

void setDirectories(Directories dirs) {
    if (!dirs.documents.empty()) createPrivateDirectory(dirs.documents);
    if (!dirs.temporary.empty()) createPrivateDirectory(dirs.temporary);
    if (!dirs.cache.empty()) {
        createPrivateDirectory(dirs.cache);
        // A cache that cannot be made (a read-only home): the run's own
        // temporary directory serves, so a share still has its picture.
        std::error_code ec;
        if (!fs::is_directory(dirs.cache, ec)) dirs.cache.clear();
    }
    orv::dirs() = std::move(dirs);
}

const Directories& directories() { return dirs(); }

fs::path pathFor(const std::string& name, Dir dir) {
    switch (dir) {
    case Dir::Documents: return dirs().documents / name;
    case Dir::Temporary: return dirs().temporary / name;
    case Dir::Cache:
        return (dirs().cache.empty() ? dirs().temporary : dirs().cache) / name;
    case Dir::Resources: break;
    }
    return dirs().resources / name;
}

int removeFilesOlderThan(const fs::path& dir, long maxAgeSeconds) {
    if (dir.empty()) return 0;
    int removed = 0;
    std::error_code ec;
    const auto now = fs::file_time_type::clock::now();
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code e2;
        if (!it->is_regular_file(e2) || it->is_symlink(e2)) continue;
        const auto written = it->last_write_time(e2);
        if (e2 || now - written <= std::chrono::seconds(maxAgeSeconds)) continue;
        if (fs::remove(it->path(), e2) && !e2) ++removed;
    }
    return removed;
}

std::optional<std::string> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return ss.str();
}

bool replaceFileAtomic(const fs::path& from, const fs::path& target) {
    // The content must be on the disk before the name points at it, or a
    // crash could leave the target empty.
    if (!fsyncPath(from, O_RDONLY | O_CLOEXEC)) return false;
    return renameDurably(from, target);
}

bool writeFileAtomic(const fs::path& path, const std::string& data) {
    const TempFile temp = createTempSibling(path, ".tmp");
    const int fd = temp.fd;
    const fs::path& tmp = temp.path;
    if (fd < 0) return false;
    size_t done = 0;
    bool ok = true;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n <= 0) {
            ok = false;
            break;
        }
        done += static_cast<size_t>(n);
    }
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (!ok || !renameDurably(tmp, path)) {
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

bool isSafeFileName(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    for (unsigned char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

} // namespace orv
