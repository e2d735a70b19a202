#pragma once
// What the display tree needs from the media backend: whether a picture can
// be loaded (and its pixel size) and how big a text renders. The SDL backend
// installs the real one; without it a simple estimate serves (core tests).
#include <optional>
#include <string>
#include <vector>

namespace orv {

struct PixelSize {
    int w = 0, h = 0;
};
struct TextSize {
    float w = 0, h = 0; // logical units
};

class MediaProbe {
public:
    virtual ~MediaProbe() = default;
    // Null when the picture is missing or unreadable. `file` is relative to
    // the resources unless absolute.
    [[nodiscard]] virtual std::optional<PixelSize> imageSize(const std::string& file) = 0;
    // True when the whole picture decodes (a downloaded file may carry a
    // good header over broken data). Without a decoder, the header decides.
    [[nodiscard]] virtual bool decodes(const std::string& file) {
        return imageSize(file).has_value();
    }
    [[nodiscard]] virtual TextSize measureText(const std::string& text, const std::string& font,
                                               float size) = 0;
};

// The pixel size a PNG or JPEG file's first bytes give; nothing for other data.
[[nodiscard]] std::optional<PixelSize>
pictureSizeFromHeader(const std::vector<unsigned char>& head);

// Pictures larger than this are refused as if damaged, before any decoding:
// a small file can claim a huge size, and its pixels would not fit in memory
// or in a texture. 4096 x 4096 pixels, no side over 8192.
inline constexpr long long kMaxPicturePixels = 4096LL * 4096LL;
inline constexpr int kMaxPictureSide = 8192;
[[nodiscard]] constexpr bool withinPixelBudget(PixelSize s) {
    return s.w > 0 && s.h > 0 && s.w <= kMaxPictureSide && s.h <= kMaxPictureSide &&
           static_cast<long long>(s.w) * s.h <= kMaxPicturePixels;
}

void setMediaProbe(MediaProbe* probe); // not owned; null restores the estimate
[[nodiscard]] MediaProbe& mediaProbe();
// One engine's probe (the engine holds it; the drawing backend installs it).
struct MediaSlot {
    MediaProbe* probe = nullptr;
};

} // namespace orv
