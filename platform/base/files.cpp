#include "platform/base/files.h"

#include "platform/base/current.h"
#include "platform/base/log.h"
#include "platform/base/quote.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <regex>
#include <utility>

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

// The reason a file is not read, said once per refusal; a missing file is
// nothing to say.
void refuseRead(const fs::path& path, const std::string& why) {
    logLine("files: " + quoteInput(path.string()) + " " + why + "; not read");
}

std::string tooLarge(std::uintmax_t cap) {
    return "is larger than " + std::to_string(cap) + " bytes, the most a file of its kind may have";
}

// Writes all of `data`; false on any error (a full device, a closed reader).
bool writeAll(int fd, const char* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Opens a character device or a FIFO to be written into: nothing is made,
// truncated or renamed. A FIFO nobody reads fails at once rather than
// waiting for a reader.
int openInto(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return -1;
    struct stat st {};
    const int flags = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &st) != 0 || !(S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)) || flags < 0 ||
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool writeInto(const fs::path& path, const std::string& data) {
    const int fd = openInto(path);
    if (fd < 0) return false;
    bool ok = writeAll(fd, data.data(), data.size());
    ok = ::close(fd) == 0 && ok;
    return ok;
}

// Copies a finished temporary file into a device or FIFO.
bool copyInto(const fs::path& from, const fs::path& target) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (in < 0) return false;
    const int out = openInto(target);
    bool ok = out >= 0;
    char buf[64 * 1024];
    while (ok) {
        const ssize_t n = ::read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        ok = writeAll(out, buf, static_cast<std::size_t>(n));
    }
    if (out >= 0) ok = ::close(out) == 0 && ok;
    ::close(in);
    return ok;
}

void refuseWrite(const fs::path& path) {
    logLine("files: " + quoteInput(path.string()) +
            " is neither a regular file, a character device nor a FIFO; not written");
}

// Where the temporary file for a device or FIFO target is made: the run's
// own temporary directory, never the device's (often /dev).
fs::path scratchDirectory() {
    if (const Directories* d = Current<Directories>::get(); d && !d->temporary.empty())
        return d->temporary;
    std::error_code ec;
    fs::path tmp = fs::temp_directory_path(ec);
    return ec ? fs::path("/tmp") : tmp;
}

bool processLives(long pid) {
    if (pid <= 0 || pid > INT32_MAX) return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}
} // namespace

std::string temporaryMarker(const std::string& kind) {
    return kind + "-" + std::to_string(::getpid()) + "-";
}

WriteTarget writeTargetOf(const fs::path& path) {
    struct stat st {};
    // Missing, a dangling link, or not even to be looked at: a new file,
    // whose making then succeeds or fails as it may.
    if (::stat(path.c_str(), &st) != 0) return WriteTarget::Replace;
    if (S_ISREG(st.st_mode)) return WriteTarget::Replace;
    if (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)) return WriteTarget::Into;
    return WriteTarget::Refused;
}

TempFile createTempSibling(const fs::path& target, const std::string& kind) {
    TempFile out;
    const WriteTarget where = writeTargetOf(target);
    if (where == WriteTarget::Refused) {
        refuseWrite(target);
        return out;
    }
    // ".s.cfg.tmp-1234-Ab3xYz": the writer's process id, so a later start can
    // tell a file left by a killed run from one a running copy is writing.
    const fs::path dir = where == WriteTarget::Into ? scratchDirectory() : target.parent_path();
    std::string pattern =
        (dir / ("." + target.filename().string() + temporaryMarker(kind) + "XXXXXX")).string();
    out.fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (out.fd >= 0) out.path = pattern;
    return out;
}

int removeStaleTemporaries(const fs::path& dir) {
    // ".NAME.tmp-PID-N" and ".NAME.part-PID-XXXXXX" of a process that is gone;
    // the older forms without a process id (".NAME.tmpN", ".NAME.part-XXXXXX")
    // once they are an hour old.
    // Made only when a name could be one: most starts find none, and making
    // them costs more than the rest of the look.
    struct Patterns {
        std::regex withPid{R"(\..+\.(tmp|part)-(\d{1,10})-[A-Za-z0-9]+)"};
        std::regex legacy{R"(\..+\.(tmp\d+|part-[A-Za-z0-9]{6}))"};
    };
    auto patterns = []() -> const Patterns& {
        static const Patterns p;
        return p;
    };
    int removed = 0;
    std::error_code ec;
    const auto now = fs::file_time_type::clock::now();
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() < 2 || name[0] != '.' ||
            (name.find(".tmp", 1) == std::string::npos &&
             name.find(".part-", 1) == std::string::npos))
            continue;
        const std::regex& withPid = patterns().withPid;
        const std::regex& legacy = patterns().legacy;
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
        if (stale && it->symlink_status(e3).type() == fs::file_type::regular &&
            fs::remove(it->path(), e3))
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

const Directories& directories() {
    return dirs();
}

fs::path pathFor(const std::string& name, Dir dir) {
    switch (dir) {
    case Dir::Documents:
        return dirs().documents / name;
    case Dir::Temporary:
        return dirs().temporary / name;
    case Dir::Cache:
        return (dirs().cache.empty() ? dirs().temporary : dirs().cache) / name;
    case Dir::Resources:
        break;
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

ReadableFile::ReadableFile(int fd, std::uintmax_t size, std::uintmax_t cap, fs::path path)
    : fd_(fd), size_(size), cap_(cap), path_(std::move(path)) {}

ReadableFile::ReadableFile(ReadableFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), size_(other.size_), cap_(other.cap_),
      path_(std::move(other.path_)) {}

ReadableFile& ReadableFile::operator=(ReadableFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        size_ = other.size_;
        cap_ = other.cap_;
        path_ = std::move(other.path_);
    }
    return *this;
}

ReadableFile::~ReadableFile() {
    if (fd_ >= 0) ::close(fd_);
}

int ReadableFile::release() {
    return std::exchange(fd_, -1);
}

std::optional<ReadableFile> ReadableFile::open(const fs::path& path, std::uintmax_t cap) {
    // Looked at before it is opened (opening a device can do things of its
    // own), and again once open, in case something else took its place.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    auto refused = [&](const struct stat& s) {
        if (!S_ISREG(s.st_mode)) {
            refuseRead(path, "is not a regular file");
            return true;
        }
        if (static_cast<std::uintmax_t>(s.st_size) > cap) {
            refuseRead(path, tooLarge(cap));
            return true;
        }
        return false;
    };
    if (refused(st)) return std::nullopt;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    const int flags = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &st) != 0 || refused(st) || flags < 0 ||
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return std::nullopt;
    }
    return ReadableFile(fd, static_cast<std::uintmax_t>(st.st_size), cap, path);
}

std::string ReadableFile::read(std::uintmax_t offset, std::size_t count) const {
    std::string out(count, '\0');
    std::size_t done = 0;
    while (fd_ >= 0 && done < count) {
        const ssize_t n =
            ::pread(fd_, out.data() + done, count - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    out.resize(done);
    return out;
}

std::optional<std::string> ReadableFile::readAll() const {
    if (fd_ < 0) return std::nullopt;
    // Never more than the cap, whatever the size said: the file may grow
    // while it is read (or be one of the kernel's, which say 0).
    std::string out;
    out.reserve(static_cast<std::size_t>(size_));
    char buf[64 * 1024];
    for (std::uintmax_t at = 0;;) {
        const ssize_t n = ::pread(fd_, buf, sizeof buf, static_cast<off_t>(at));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) return out;
        at += static_cast<std::uintmax_t>(n);
        if (at > cap_) {
            refuseRead(path_, tooLarge(cap_));
            return std::nullopt;
        }
        out.append(buf, static_cast<std::size_t>(n));
    }
}

std::optional<std::string> readFile(const fs::path& path, std::uintmax_t cap) {
    const std::optional<ReadableFile> file = ReadableFile::open(path, cap);
    if (!file) return std::nullopt;
    return file->readAll();
}

bool replaceFileAtomic(const fs::path& from, const fs::path& target) {
    switch (writeTargetOf(target)) {
    case WriteTarget::Refused:
        refuseWrite(target);
        return false;
    case WriteTarget::Into:
        if (!copyInto(from, target)) return false;
        ::unlink(from.c_str());
        return true;
    case WriteTarget::Replace:
        break;
    }
    // The content must be on the disk before the name points at it, or a
    // crash could leave the target empty.
    if (!fsyncPath(from, O_RDONLY | O_CLOEXEC)) return false;
    return renameDurably(from, target);
}

bool writeFileAtomic(const fs::path& path, const std::string& data) {
    switch (writeTargetOf(path)) {
    case WriteTarget::Refused:
        refuseWrite(path);
        return false;
    case WriteTarget::Into:
        return writeInto(path, data);
    case WriteTarget::Replace:
        break;
    }
    const TempFile temp = createTempSibling(path, ".tmp");
    const int fd = temp.fd;
    const fs::path& tmp = temp.path;
    if (fd < 0) return false;
    bool ok = writeAll(fd, data.data(), data.size());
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
