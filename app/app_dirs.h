#pragma once
// Where the game's files live: resources (read only), documents (the
// player's data) and a private temporary directory removed at exit.
#include "platform/files.h"
#include "platform/launch.h"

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
// the executable. Documents: --data-dir, else $XDG_DATA_HOME/orvinda, else
// ~/.local/share/orvinda.
[[nodiscard]] Directories chooseDirectories(const LaunchOptions& options,
                                            const std::filesystem::path& temporary);

} // namespace orv
