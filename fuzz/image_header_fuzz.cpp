// PNG and JPEG headers as the picture store reads them before decoding: any
// bytes give a size or nothing, and the pixel budget holds for any size.
#include "fuzz_support.h"
#include "platform/stage/media.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<unsigned char> head(data, data + size);
    const auto claimed = orv::pictureSizeFromHeader(head);
    if (!claimed) return 0;
    if (claimed->w <= 0 || claimed->h <= 0) std::abort();
    if (orv::withinPixelBudget(*claimed) &&
        static_cast<long long>(claimed->w) * claimed->h > orv::kMaxPicturePixels)
        std::abort();
    return 0;
}
