#include "platform/stage/media.h"

#include "platform/base/current.h"

#include "platform/base/files.h"
#include "platform/base/utf8.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace orv {
namespace {

std::optional<PixelSize> pngSize(const std::vector<unsigned char>& b) {
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (b.size() < 24 || !std::equal(sig, sig + 8, b.begin())) return std::nullopt;
    auto be32 = [&](size_t i) {
        return int(b[i] << 24 | b[i + 1] << 16 | b[i + 2] << 8 | b[i + 3]);
    };
    const int w = be32(16), h = be32(20);
    if (w <= 0 || h <= 0) return std::nullopt;
    return PixelSize{w, h};
}

std::optional<PixelSize> jpegSize(const std::vector<unsigned char>& b) {
    if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8) return std::nullopt;
    size_t i = 2;
    while (i + 9 < b.size()) {
        if (b[i] != 0xFF) return std::nullopt;
        const unsigned char m = b[i + 1];
        if (m == 0xFF) {
            ++i; // fill byte
            continue;
        }
        const size_t len = size_t(b[i + 2]) << 8 | b[i + 3];
        const bool sof = m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
        if (sof) {
            const int h = b[i + 5] << 8 | b[i + 6];
            const int w = b[i + 7] << 8 | b[i + 8];
            if (w <= 0 || h <= 0) return std::nullopt;
            return PixelSize{w, h};
        }
        if (len < 2) return std::nullopt;
        i += 2 + len;
    }
    return std::nullopt;
}

// Reads picture headers for their size and guesses text sizes from the
// number of characters: enough for the core to be tested without SDL.
class EstimateProbe final : public MediaProbe {
public:
    std::optional<PixelSize> imageSize(const std::string& file) override {
        const std::filesystem::path p(file);
        const auto in = ReadableFile::open(p.is_absolute() ? p : pathFor(file, Dir::Resources),
                                           kPictureFileCap);
        if (!in) return std::nullopt;
        const std::string bytes = in->read(0, 64 * 1024);
        return pictureSizeFromHeader(std::vector<unsigned char>(bytes.begin(), bytes.end()));
    }
    TextSize measureText(const std::string& text, const std::string&, float size) override {
        return {float(utf8Length(text)) * size * 0.55f, size * 1.2f};
    }
};

// Without a backend, or with no engine in use (a tool measuring a text), the
// size comes from the file's header and the estimate; it keeps no state.
EstimateProbe g_estimate;

} // namespace

std::optional<PixelSize> pictureSizeFromHeader(const std::vector<unsigned char>& head) {
    if (auto s = pngSize(head)) return s;
    return jpegSize(head);
}

void setMediaProbe(MediaProbe* probe) {
    Current<MediaSlot>::require().probe = probe;
}
MediaProbe& mediaProbe() {
    const MediaSlot* slot = Current<MediaSlot>::get();
    return slot && slot->probe ? *slot->probe : g_estimate;
}

} // namespace orv
