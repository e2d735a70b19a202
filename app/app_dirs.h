#pragma once
// Where the game's files live: resources (read only), documents (the
// player's data) and a private temporary directory removed at exit.
#include "platform/base/files.h"
#include "platform/system/launch.h"

#include <filesystem>
#include <string>

namespace orv {

// A fresh private directory under $TMPDIR, removed with everything in it
// when the object goes. It is held locked while the run lives, so a later
// start can remove the ones killed runs left (removeStaleRunDirectories).
class TemporaryDirectory {
public:
    TemporaryDirectory();
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    int lock_ = -1;
};

// Removes the "orvinda-XXXXXX" directories under $TMPDIR whose run is gone
// (nobody holds their lock); the number removed.
int removeStaleRunDirectories();

// Resources: --resources, else $ORVINDA_RESOURCES, else resources/ beside
// the executable (or ../share/orvinda when installed). Documents:
// --data-dir, else $XDG_DATA_HOME/orvinda, else ~/.local/share/orvinda,
// made absolute from the working directory. Cache: helpCacheDirectory() for
// the window; none (the temporary directory) headless.
[[nodiscard]] Directories chooseDirectories(const LaunchOptions& options,
                                            const std::filesystem::path& temporary);
// resources/ beside the executable, else ../share/orvinda from it when only that exists.
[[nodiscard]] std::filesystem::path defaultResources(const std::filesystem::path& executableDir);

// Files handed to the desktop's programs, kept a day:
// $XDG_CACHE_HOME/orvinda, else ~/.cache/orvinda.
[[nodiscard]] std::filesystem::path helpCacheDirectory();
inline constexpr long kCacheKeepSeconds = 24 * 60 * 60;

// Where the window's size and place are remembered:
// $XDG_STATE_HOME/orvinda/window.json, else ~/.local/state/orvinda/window.json.
[[nodiscard]] std::filesystem::path windowStateFile();

// Makes the data directory when missing. Empty when it is a directory now;
// otherwise what is wrong, naming it (a file in the way, no permission to
// make it).
[[nodiscard]] std::string prepareDataDirectory(const std::filesystem::path& dir);

} // namespace orv
