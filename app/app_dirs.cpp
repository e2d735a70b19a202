#include "app/app_dirs.h"

#include <unistd.h>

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

// The XDG base directory in `variable` (only an absolute one counts), else
// `fallback` under the home directory.
fs::path xdgDir(const char* variable, const fs::path& fallback) {
    if (const std::string x = env(variable); !x.empty() && fs::path(x).is_absolute()) return x;
    const std::string home = env("HOME");
    return fs::path(home.empty() ? "." : home) / fallback;
}

} // namespace

TemporaryDirectory::TemporaryDirectory() {
    std::string base = env("TMPDIR");
    if (base.empty()) base = "/tmp";
    std::string pattern = (fs::path(base) / "orvinda-XXXXXX").string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (::mkdtemp(buf.data())) path_ = buf.data();
}

TemporaryDirectory::~TemporaryDirectory() {
    if (path_.empty()) return;
    std::error_code ec;
    fs::remove_all(path_, ec);
}

Directories chooseDirectories(const LaunchOptions& options, const fs::path& temporary) {
    Directories d;
    if (options.resources)
        d.resources = *options.resources;
    else if (const std::string r = env("ORVINDA_RESOURCES"); !r.empty())
        d.resources = r;
    else
        d.resources = defaultResources(executableDir());

    d.documents = options.dataDir ? fs::path(*options.dataDir)
                                  : xdgDir("XDG_DATA_HOME", ".local/share") / "orvinda";
    d.temporary = temporary;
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

fs::path windowStateFile() {
    return xdgDir("XDG_STATE_HOME", ".local/state") / "orvinda" / "window.json";
}

std::string prepareDataDirectory(const fs::path& dir) {
    std::error_code ec;
    if (fs::is_directory(dir, ec)) return {};
    if (fs::exists(fs::symlink_status(dir, ec)))
        return "the data directory " + dir.string() + " is not a directory";
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir))
        return "cannot create the data directory " + dir.string() + ": " +
               (ec ? ec.message() : std::string("it did not appear"));
    return {};
}

} // namespace orv
