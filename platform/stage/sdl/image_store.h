#pragma once
// Pictures decoded from PNG/JPEG files. Sizes are kept for good; decoded
// pixels are kept while they fit a memory budget. A whole PNG or JPEG file's
// size comes from its header, so a picture is decoded only when it is first
// drawn (a menu built under the splash costs nothing until the splash fades). A file that changes
// on disk (a downloaded promotion picture written to the same name) gets a new version, so textures
// made from the old content are replaced.
#include "platform/base/sdl/sdl_handles.h"

#include <cstdint>
#include <filesystem>
#include <list>
#include <map>
#include <optional>
#include <string>

namespace orv::sdl {

class ImageStore {
public:
    struct Info {
        int w = 0, h = 0;
        std::uint64_t version = 0;
    };
    // The full path of a game file name: relative to the resources unless absolute.
    [[nodiscard]] static std::filesystem::path resolve(const std::string& file);
    // Pictures are kept by their full path, so engines on different resources
    // never see each other's files under one name.
    [[nodiscard]] static std::string keyOf(const std::string& file);

    // Looks at the file on disk (reading its header, or decoding it when the
    // header says too little, when new or changed). Nothing for a missing or
    // unreadable file (the display tree traces that).
    [[nodiscard]] std::optional<Info> probe(const std::string& file);
    // Decodes the file on disk, now, whatever its header says; keeps nothing.
    [[nodiscard]] bool decodes(const std::string& file) const {
        return load(resolve(file)) != nullptr;
    }
    // The file's pixels in the one layout every picture has; null for a
    // damaged file or one over the pixel budget (checked on the header first).
    [[nodiscard]] static SurfacePtr decode(const std::filesystem::path& path);
    // What the last probe found, without touching the disk.
    [[nodiscard]] std::optional<Info> known(const std::string& file) const;
    // Decoded pixels for a known file (decoded again when they were dropped);
    // the store keeps ownership. Null when the file cannot be read any more.
    [[nodiscard]] SDL_Surface* pixels(const std::string& file);
    // A known file's picture at half its width and height (half_size.h),
    // made from the decoded pixels without keeping a whole-size copy of them;
    // whether it is opaque is noted on the way. Null when the file cannot be
    // read any more.
    [[nodiscard]] SurfacePtr halfPixels(const std::string& file);
    // Whether every pixel of a known file is fully opaque (decoding it when
    // needed); false when it cannot be read.
    [[nodiscard]] bool opaque(const std::string& file);

    // Drops the decoded pixels of a file whose texture is made (what is
    // known of it stays); they are decoded again if needed.
    void release(const std::string& file);

    void setBudgetBytes(std::size_t bytes) { budget_ = bytes; }
    void clear();

private:
    struct Entry {
        Info info;
        std::filesystem::file_time_type mtime{};
        std::uintmax_t bytes = 0;
        SurfacePtr surface;
        signed char opaque = -1; // unknown until the pixels are looked at
    };
    // The file's entry, probed first when it is not known yet; null when the
    // file is not a picture.
    [[nodiscard]] Entry* probed(const std::string& file);
    void touch(const std::string& file);
    void trim();
    // The file's pixels in the layout its decoder gives them; a shipped PNG
    // comes in the one layout, or as RGB24 when `keepRgb` and it has no alpha.
    // `opaque`, when given, is set when the file says all its pixels are
    // opaque (a PNG without alpha), so they need not be looked at.
    [[nodiscard]] static SurfacePtr load(const std::filesystem::path& path, bool keepRgb = true,
                                         bool* opaque = nullptr);
    // The pixels in the one layout every picture is kept in (ARGB8888).
    [[nodiscard]] static SurfacePtr inOneLayout(SurfacePtr loaded);
    void keep(const std::string& file, Entry& e, SurfacePtr surface);
    void forget(const std::string& file);

    std::map<std::string, Entry> entries_;
    std::list<std::string> lru_; // decoded entries, most recent first
    std::size_t decodedBytes_ = 0;
    std::size_t budget_ = 8u << 20; // pixels wait here only until their texture is made
    std::uint64_t nextVersion_ = 1;
};

// One store for the process (SDL_image decodes for every renderer alike);
// pictures are kept by full path, so engines on different resources share
// nothing but the memory budget.
ImageStore& imageStore();

} // namespace orv::sdl
