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
        d.resources = executableDir() / "resources";

    if (options.dataDir) {
        d.documents = *options.dataDir;
    } else if (const std::string x = env("XDG_DATA_HOME");
               !x.empty() && fs::path(x).is_absolute()) {
        d.documents = fs::path(x) / "orvinda";
    } else {
        const std::string home = env("HOME");
        d.documents = fs::path(home.empty() ? "." : home) / ".local" / "share" / "orvinda";
    }
    d.temporary = temporary;
    return d;
}

} // namespace orv
