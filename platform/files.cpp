/*
 * Resolves names against one shared set of directories, and reads or replaces whole files. Both
 * ways of replacing flush a finished file, rename it over the target and then flush the directory,
 * so a reader of the target sees the old content or the new. pathFor() builds on whatever
 * setDirectories() stored last, so the directories have to be set first.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace orv {
namespace fs = std::filesystem;

namespace {
Directories g_dirs;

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
    // A bare name such as a.txt has an empty parent path, which open() would reject, so the
    // current directory is flushed instead.
    fsyncPath(target.parent_path().empty() ? fs::path(".") : target.parent_path(),
              O_RDONLY | O_DIRECTORY);
    return true;
}

} // namespace

// For target a/b.txt and tag .tmp the name is a/.b.txt.tmp plus six generated characters. It
// shares the target's directory because rename() cannot cross file systems. The caller owns both
// the descriptor and the file.
TempFile createTempSibling(const fs::path& target, const std::string& tag) {
    std::string pattern =
        (target.parent_path() / ("." + target.filename().string() + tag + "XXXXXX")).string();
    TempFile out;
    out.fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (out.fd >= 0) out.path = pattern;
    return out;
}

void setDirectories(Directories dirs) {
    std::error_code ec;
    if (!dirs.documents.empty()) fs::create_directories(dirs.documents, ec);
    if (!dirs.temporary.empty()) fs::create_directories(dirs.temporary, ec);
    g_dirs = std::move(dirs);
}

const Directories& directories() { return g_dirs; }

fs::path pathFor(const std::string& name, Dir dir) {
    switch (dir) {
    case Dir::Documents: return g_dirs.documents / name;
    case Dir::Temporary: return g_dirs.temporary / name;
    case Dir::Resources: break;
    }
    return g_dirs.resources / name;
}

std::optional<std::string> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    // An empty file sets the fail state of ss, not of in, so it still comes back as an empty
    // string.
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
        // write() may take only part of the data: 10 bytes can go as 6 and then 4.
        done += static_cast<size_t>(n);
    }
    ok = ok && ::fsync(fd) == 0;
    // close() stands first so that the descriptor is closed even when a write has failed.
    ok = (::close(fd) == 0) && ok;
    if (!ok || !renameDurably(tmp, path)) {
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

// Dots and slashes are refused, so neither a.txt nor .. passes and a name cannot lead out of its
// directory.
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
