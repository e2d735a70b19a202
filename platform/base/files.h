#pragma once
// Files and directories: the app's resources (read only), its private
// documents directory, a private temporary directory, and a cache for files
// handed to other programs that must outlive the run.
#include <cstdint>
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

// ---- Reading -----------------------------------------------------------
// Every file the game reads goes through ReadableFile: it is opened without
// waiting (a FIFO in a file's place never stalls the start), taken only when
// it is a regular file and refused past the size its kind may have. A
// refusal is logged with the reason and the caller sees a file that cannot
// be read, as for a missing one. The caps are far above anything real.

// The game's own texts, tables, fonts table and sounds (the largest shipped,
// the picture table, is about 160 KB).
inline constexpr std::uintmax_t kResourceFileCap = 16u << 20;
// Pictures, shipped (at most about 110 KB) or downloaded (a download stops at 32 MiB).
inline constexpr std::uintmax_t kPictureFileCap = 32u << 20;
// The maker's remote files kept in the data folder, and their date files (a
// response stops at 4 MiB).
inline constexpr std::uintmax_t kCacheFileCap = 8u << 20;
// The player's small files: s.cfg, r.cfg, window.json, the push id (a few
// hundred bytes each).
inline constexpr std::uintmax_t kSettingsFileCap = 256u << 10;
// The system's font files (the largest collections are a few tens of MB).
inline constexpr std::uintmax_t kFontFileCap = 256u << 20;

// One file open for reading (close-on-exec), closed with the object.
class ReadableFile {
public:
    // Nothing when the file is missing, unreadable, not a regular file (a
    // FIFO, a device, a directory) or larger than `cap` bytes.
    [[nodiscard]] static std::optional<ReadableFile> open(const std::filesystem::path& path,
                                                          std::uintmax_t cap);
    ReadableFile(ReadableFile&& other) noexcept;
    ReadableFile& operator=(ReadableFile&& other) noexcept;
    ReadableFile(const ReadableFile&) = delete;
    ReadableFile& operator=(const ReadableFile&) = delete;
    ~ReadableFile();

    // Its size when it was opened.
    [[nodiscard]] std::uintmax_t size() const { return size_; }
    // Up to `count` bytes from `offset` (fewer at the end or on an error).
    [[nodiscard]] std::string read(std::uintmax_t offset, std::size_t count) const;
    // The whole file; nothing when reading fails or it grew past its cap.
    [[nodiscard]] std::optional<std::string> readAll() const;
    // The descriptor, from now on the caller's to close.
    [[nodiscard]] int release();

private:
    ReadableFile(int fd, std::uintmax_t size, std::uintmax_t cap, std::filesystem::path path);
    int fd_ = -1;
    std::uintmax_t size_ = 0;
    std::uintmax_t cap_ = 0;
    std::filesystem::path path_;
};

// Whole file as bytes, or nothing when it cannot be read (as ReadableFile).
// The game's readers name the cap of their file's kind.
[[nodiscard]] std::optional<std::string> readFile(const std::filesystem::path& path,
                                                  std::uintmax_t cap = kResourceFileCap);

// ---- Writing -----------------------------------------------------------
// Where a write goes, by what the path is now. A symbolic link counts as
// what it leads to; one to a regular file (or to nothing) is itself
// replaced, what it led to left alone.
enum class WriteTarget {
    Replace, // a regular file or nothing yet: a temporary file renamed over it
    Into,    // a character device or a FIFO ("shot /dev/stdout"): written into as it is
    Refused, // a directory, a socket, a block device: never written, never replaced
};
[[nodiscard]] WriteTarget writeTargetOf(const std::filesystem::path& path);

// Replaces the file atomically: a temporary file in the same directory is
// written, flushed, renamed over the target and the directory flushed, so a
// crash leaves either the old or the new content. A character device or a
// FIFO is written into instead (a FIFO without a reader, or a full device,
// fails), and any other kind of file is refused. False (and a replaced
// target untouched) when anything fails.
[[nodiscard]] bool writeFileAtomic(const std::filesystem::path& path, const std::string& data);

// A new, empty file beside `target`, named ".<target's name><tag>" and six
// random characters, made by this call alone (never an existing file, even
// one another writer just made) and open for writing, not inherited by
// programs the game starts; readable by the user alone. `fd` is -1 (and
// `path` empty) when it cannot be made, or when the target is refused (see
// WriteTarget). For a target that is written into (a device, a FIFO) it is
// made in the run's temporary directory instead, never beside the device.
// The caller closes it, and hands it to replaceFileAtomic or unlinks it.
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
// by downloads and saved pictures. A target that is written into gets the
// temporary file's bytes and the temporary file is removed; a refused one is
// left alone. False when the flush, rename or write fails.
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
