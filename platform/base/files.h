#pragma once
// Files and directories: the app's resources (read only), its private
// documents directory, a private temporary directory, and a cache for files
// handed to other programs that must outlive the run.
#include <filesystem>
#include <optional>
#include <string>

namespace orv {

enum class Dir { Resources, Documents, Temporary, Cache };

struct Directories {
    std::filesystem::path resources;
    std::filesystem::path documents;
    std::filesystem::path temporary;
    std::filesystem::path cache{}; // empty, or not to be made: the temporary directory stands in
};

// Set once by the app at start (from --resources / --data-dir / defaults);
// documents, temporary and cache are created when missing, readable by this
// user only.
void setDirectories(Directories dirs);
[[nodiscard]] const Directories& directories();

// The full path of a file name in one of the directories.
[[nodiscard]] std::filesystem::path pathFor(const std::string& name, Dir dir = Dir::Resources);

// Whole file as bytes, or nothing when it cannot be read.
[[nodiscard]] std::optional<std::string> readFile(const std::filesystem::path& path);

// Replaces the file atomically: a temporary file in the same directory is
// written, flushed, renamed over the target and the directory flushed, so a
// crash leaves either the old or the new content. False (and the target
// untouched) when anything fails.
[[nodiscard]] bool writeFileAtomic(const std::filesystem::path& path, const std::string& data);

// A new, empty file beside `target`, named ".<target's name><tag>" and six
// random characters, made by this call alone (never an existing file, even
// one another writer just made) and open for writing, not inherited by
// programs the game starts; readable by the user alone. `fd` is -1 (and
// `path` empty) when it cannot be made. The caller closes it, and renames or
// unlinks it.
struct TempFile {
    int fd = -1;
    std::filesystem::path path;
};
// Named ".NAME" + temporaryMarker(kind) + six random characters
// (".s.cfg.tmp-1234-Ab3xYz"), so a later start can clear what a killed run left.
[[nodiscard]] TempFile createTempSibling(const std::filesystem::path& target,
                                         const std::string& kind);

// Moves a finished temporary file (beside the target) over the target the
// same way: flushed first, then renamed, then the directory flushed. Used
// by downloads and saved pictures. False when the flush or rename fails.
[[nodiscard]] bool replaceFileAtomic(const std::filesystem::path& from,
                                     const std::filesystem::path& target);

// The middle of a temporary file's name, "KIND-PID-" (".tmp-1234-"), so a
// later start can tell one left by a killed run.
[[nodiscard]] std::string temporaryMarker(const std::string& kind);
// Removes the temporary files that runs killed half way left in `dir` (of
// the game's own naming only); the number removed.
int removeStaleTemporaries(const std::filesystem::path& dir);

// Removes the plain files directly in `dir` last written more than
// `maxAgeSeconds` ago; the number removed.
int removeFilesOlderThan(const std::filesystem::path& dir, long maxAgeSeconds);

// True for names that may become a file name when they come from outside
// (an id in a remote file): [A-Za-z0-9_-]{1,64}.
[[nodiscard]] bool isSafeFileName(const std::string& name);

} // namespace orv
