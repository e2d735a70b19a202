#include "app/app_dirs.h"

#include "platform/base/quote.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace orv {

namespace fs = std::filesystem;

namespace {

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

fs::path executableDir() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::current_path(ec) : exe.parent_path();
}

fs::path temporaryBase() {
    std::string base = env("TMPDIR");
    return base.empty() ? fs::path("/tmp") : fs::path(base);
}

// The XDG base directory in `variable` (only an absolute one counts), else
// `fallback` under the home directory.
fs::path xdgDir(const char* variable, const fs::path& fallback) {
    if (const std::string x = env(variable); !x.empty() && fs::path(x).is_absolute()) return x;
    const std::string home = env("HOME");
    return fs::path(home.empty() ? "." : home) / fallback;
}

// `p` from the working directory; as given when that cannot be found.
fs::path absoluteFromHere(const fs::path& p) {
    std::error_code ec;
    fs::path out = fs::absolute(p, ec);
    return ec ? p : out;
}

} // namespace

TemporaryDirectory::TemporaryDirectory() {
    std::string pattern = (temporaryBase() / "orvinda-XXXXXX").string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!::mkdtemp(buf.data())) return;
    path_ = buf.data();
    lock_ = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lock_ >= 0) ::flock(lock_, LOCK_EX | LOCK_NB);
}

TemporaryDirectory::~TemporaryDirectory() {
    if (path_.empty()) return;
    std::error_code ec;
    fs::remove_all(path_, ec);
    if (lock_ >= 0) ::close(lock_);
}

// A run directory's name: "orvinda-" and six letters or digits (mkdtemp's).
static bool isRunDirectoryName(const std::string& name) {
    const std::string prefix = "orvinda-";
    if (name.size() != prefix.size() + 6 || name.rfind(prefix, 0) != 0) return false;
    for (std::size_t i = prefix.size(); i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

int removeStaleRunDirectories() {
    int removed = 0;
    std::error_code ec;
    const auto now = fs::file_time_type::clock::now();
    for (fs::directory_iterator it(temporaryBase(), ec), end; !ec && it != end; it.increment(ec)) {
        if (!isRunDirectoryName(it->path().filename().string())) continue;
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) != 0 || !S_ISDIR(st.st_mode) ||
            st.st_uid != ::geteuid())
            continue;
        // A run locks its directory a moment after making it: leave the newest alone.
        std::error_code e2;
        if (now - fs::last_write_time(it->path(), e2) < std::chrono::seconds(2) || e2) continue;
        const int fd = ::open(it->path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) continue;
        const bool orphan = ::flock(fd, LOCK_EX | LOCK_NB) == 0; // its run holds it while it lives
        if (orphan && fs::remove_all(it->path(), e2) > 0 && !e2) ++removed;
        ::close(fd);
    }
    return removed;
}

Directories chooseDirectories(const LaunchOptions& options, const fs::path& temporary) {
    Directories d;
    if (options.resources)
        d.resources = *options.resources;
    else if (const std::string r = env("ORVINDA_RESOURCES"); !r.empty())
        d.resources = r;
    else
        d.resources = defaultResources(executableDir());

    // Made absolute once, here: every file of the run is named from it, and
    // a relative name would be taken for one under the resources.
    d.documents =
        absoluteFromHere(options.dataDir ? fs::path(*options.dataDir)
                                         : xdgDir("XDG_DATA_HOME", ".local/share") / "orvinda");
    d.temporary = temporary;
    // What the window hands to the desktop's programs (the help picture a
    // mail program attaches) outlives the run; a headless run only records
    // the hand-off, so it keeps everything in its own temporary directory.
    if (!options.headless) d.cache = helpCacheDirectory();
    return d;
}

fs::path defaultResources(const fs::path& executableDir) {
    // Run from the build tree the resources sit beside the program; installed,
    // the program is in <prefix>/bin and they are in <prefix>/share/orvinda.
    const fs::path beside = executableDir / "resources";
    const fs::path installed = executableDir.parent_path() / "share" / "orvinda";
    std::error_code ec;
    if (!fs::is_directory(beside, ec) && fs::is_directory(installed, ec)) return installed;
    return beside;
}

fs::path helpCacheDirectory() {
    return xdgDir("XDG_CACHE_HOME", ".cache") / "orvinda";
}

fs::path windowStateFile() {
    return xdgDir("XDG_STATE_HOME", ".local/state") / "orvinda" / "window.json";
}

std::string prepareDataDirectory(const fs::path& dir) {
    std::error_code ec;
    if (fs::is_directory(dir, ec)) return {};
    if (fs::exists(fs::symlink_status(dir, ec)))
        return "the data directory " + quoteInput(dir.string()) + " is not a directory";
    // Private to this user: the game's data is nobody else's business.
    ec.clear(); // a missing folder is what the looks above report
    if (dir.has_parent_path()) fs::create_directories(dir.parent_path(), ec);
    if (!ec && ::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        ec = {errno, std::generic_category()};
    if (ec || !fs::is_directory(dir))
        return "cannot create the data directory " + quoteInput(dir.string()) + ": " +
               (ec ? ec.message() : std::string("it did not appear"));
    return {};
}

} // namespace orv
