/*
 * Passes picture queries to the image store and measures text in device pixels, then scales the
 * result back to logical units.
 */
#include "platform/stage/sdl/sdl_media_probe.h"

#include "platform/stage/device.h"
#include "platform/stage/sdl/image_store.h"
#include "platform/stage/sdl/text_raster.h"

#include <algorithm>

namespace orv::sdl {

float deviceTextScale() {
    const DeviceProfile& d = deviceProfile();
    // The larger ratio wins, as in StageRenderer::draw, so neither axis gets too few pixels: 2 and
    // 2.5 give 2.5.
    return std::max(static_cast<float>(d.pixelWidth) / screenWidth,
                    static_cast<float>(d.pixelHeight) / screenHeight);
}

std::optional<PixelSize> SdlMediaProbe::imageSize(const std::string& file) {
    const auto info = imageStore().probe(file);
    if (!info) return std::nullopt;
    return PixelSize{info->w, info->h};
}

bool SdlMediaProbe::decodes(const std::string& file) {
    return imageStore().decodes(file);
}

TextSize SdlMediaProbe::measureText(const std::string& text, const std::string& font, float size) {
    const float scale = deviceTextScale();
    const PixelExtent px = measureTextPixels(text, font, fontPixelSize(size, scale));
    // Dividing by the scale used for the font undoes the enlargement: 50 pixels at 2.5 are 20
    // units.
    return {static_cast<float>(px.w) / scale, static_cast<float>(px.h) / scale};
}

} // namespace orv::sdl
