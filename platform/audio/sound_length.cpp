/*
 * Works out how long an effect plays from its headers, without decoding any sound. The file is
 * read whole; one that starts as RIFF/WAVE is walked chunk by chunk to its sample data, and
 * anything else is tried as MPEG audio, adding up the playing time of its frames.
 */
#include "platform/audio/sound_length.h"

#include "platform/base/files.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace orv {

namespace {

std::uint32_t le32(const unsigned char* p) {
    // The top byte is widened before its shift, since 0x80 or more shifted by 24 would not fit a
    // signed int.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::optional<double> wavLength(const std::vector<unsigned char>& d) {
    std::uint32_t byteRate = 0;
    for (std::size_t at = 12; at + 8 <= d.size();) {
        const std::uint32_t size = le32(&d[at + 4]);
        if (std::memcmp(&d[at], "fmt ", 4) == 0 && at + 8 + 16 <= d.size())
            byteRate = le32(&d[at + 8 + 8]);
        if (std::memcmp(&d[at], "data", 4) == 0) {
            // The rate must come from an earlier "fmt " chunk; data found before one gives no
            // length.
            if (byteRate == 0) return std::nullopt;
            // A cut-off file counts only the bytes really there. At 176400 bytes a second, 88200
            // bytes last 500 ms.
            const std::size_t bytes = std::min<std::size_t>(size, d.size() - at - 8);
            return 1000.0 * static_cast<double>(bytes) / byteRate;
        }
        at += 8 + size + (size & 1);
    }
    return std::nullopt;
}

struct Mp3Frame {
    int bytes = 0, samples = 0, rate = 0;
    bool mono = false, mpeg1 = false;
};

// Reads four bytes at h, so the caller must have checked that they exist. Reserved field values
// give no frame, nor does bitrate index 0, which names no bitrate to compute a size from.
std::optional<Mp3Frame> mp3Frame(const unsigned char* h) {
    if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0) return std::nullopt;
    const int version = (h[1] >> 3) & 3; // 0: 2.5, 2: 2, 3: 1
    const int layer = (h[1] >> 1) & 3;   // 1: III, 2: II, 3: I
    const int bitrateIndex = h[2] >> 4, rateIndex = (h[2] >> 2) & 3, padding = (h[2] >> 1) & 1;
    if (version == 1 || layer == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
        return std::nullopt;
    static constexpr std::array<std::array<int, 15>, 5> kbps = {{
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448}, // 1, I
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},    // 1, II
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},     // 1, III
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},    // 2, I
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},         // 2, II & III
    }};
    static constexpr std::array<int, 3> rates = {44100, 48000, 32000};
    Mp3Frame f;
    f.mpeg1 = version == 3;
    f.rate = rates[static_cast<std::size_t>(rateIndex)] >> (version == 3   ? 0
                                                            : version == 2 ? 1
                                                                           : 2);
    f.mono = (h[3] >> 6) == 3;
    // MPEG 1 layer codes 3, 2, 1 pick rows 0, 1, 2; the later versions share one row for layers II
    // and III.
    const int row = f.mpeg1 ? 3 - layer : (layer == 3 ? 3 : 4);
    const int bitrate =
        kbps[static_cast<std::size_t>(row)][static_cast<std::size_t>(bitrateIndex)] * 1000;
    if (layer == 3) {
        f.samples = 384;
        f.bytes = (12 * bitrate / f.rate + padding) * 4;
    } else {
        f.samples = layer == 2 || f.mpeg1 ? 1152 : 576;
        // MPEG 1 layer III at 128 kbps and 44100 Hz: 144 * 128000 / 44100 is 417 after integer
        // division, or 418 with padding.
        f.bytes = (layer == 1 && !f.mpeg1 ? 72 : 144) * bitrate / f.rate + padding;
    }
    return f.bytes > 4 ? std::optional(f) : std::nullopt;
}

std::optional<double> mp3Length(const std::vector<unsigned char>& d) {
    std::size_t at = 0;
    if (d.size() >= 10 && std::memcmp(d.data(), "ID3", 3) == 0) {
        // A tag first: its size is stored seven bits a byte.
        at = 10 + ((d[6] & 0x7F) << 21 | (d[7] & 0x7F) << 14 | (d[8] & 0x7F) << 7 | (d[9] & 0x7F));
        if (d[5] & 0x10) at += 10; // footer
    }
    double seconds = 0;
    bool first = true;
    int frames = 0;
    while (at + 4 <= d.size()) {
        const auto f = mp3Frame(&d[at]);
        if (!f) {
            if (frames == 0) { // look for the first frame a little further on
                ++at;
                continue;
            }
            break; // trailing tag or junk
        }
        // A first frame carrying the encoder's summary ("Xing"/"Info") holds no sound.
        const std::size_t side = f->mpeg1 ? (f->mono ? 17 : 32) : (f->mono ? 9 : 17);
        const std::size_t tag = at + 4 + side;
        const bool summary =
            first && tag + 4 <= d.size() &&
            (std::memcmp(&d[tag], "Xing", 4) == 0 || std::memcmp(&d[tag], "Info", 4) == 0);
        // Adding frame by frame keeps the length right when the bitrate varies. 1152 samples at
        // 44100 Hz add about 26 ms.
        if (!summary) seconds += static_cast<double>(f->samples) / f->rate;
        first = false;
        // The summary counts as a frame, so a file holding nothing else has length 0 rather than
        // none.
        ++frames;
        at += static_cast<std::size_t>(f->bytes);
    }
    if (frames == 0) return std::nullopt;
    return seconds * 1000.0;
}

} // namespace

std::optional<double> soundLengthMs(const std::filesystem::path& file) {
    const std::optional<std::string> bytes = readFile(file, kResourceFileCap);
    if (!bytes) return std::nullopt;
    const std::vector<unsigned char> d(bytes->begin(), bytes->end());
    if (d.size() >= 12 && std::memcmp(d.data(), "RIFF", 4) == 0 &&
        std::memcmp(&d[8], "WAVE", 4) == 0)
        return wavLength(d);
    return mp3Length(d);
}

} // namespace orv
