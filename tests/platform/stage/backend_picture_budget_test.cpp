// A picture file may claim any size in a few hundred bytes; one over the
// pixel budget is refused like a damaged one, before anything is decoded.
#include "tests/platform/backend_fixture.h"

#include "platform/stage/sdl/image_store.h"

#include <fstream>

namespace orv::testing {
namespace {

// A PNG whose header claims w x h and that ends the way a whole PNG ends: its
// size is read from the header without decoding.
std::string claimedPng(const std::filesystem::path& path, std::uint32_t w, std::uint32_t h) {
    std::string b = "\x89PNG\r\n\x1a\n";
    auto be32 = [&](std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            b += static_cast<char>((v >> shift) & 0xFF);
    };
    be32(13);
    b += "IHDR";
    be32(w);
    be32(h);
    b += std::string("\x08\x06\x00\x00\x00", 5);
    be32(0); // crc: the header reader does not look
    be32(16);
    b += "IDAT";
    b += std::string(16, 'x');
    be32(0);
    be32(0);
    b += "IEND";
    b += "\xAE\x42\x60\x82";
    std::ofstream(path, std::ios::binary) << b;
    return path.string();
}

class PictureBudgetTest : public BackendTest {};

TEST_F(PictureBudgetTest, PicturesOverTheBudgetAreRefusedLikeDamagedOnes) {
    struct Case {
        std::uint32_t w, h;
        bool accepted;
    };
    const Case cases[] = {
        {640, 480, true},    {4096, 4096, true},  {8192, 2048, true},
        {4097, 4096, false}, {8192, 8192, false}, {10000, 10000, false},
        {8193, 1, false},    {1, 65535, false},   {0x7FFFFFFF, 1, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string file =
            claimedPng(scratch.path() / ("p" + std::to_string(n++) + ".png"), c.w, c.h);
        auto img = newImage(nullptr, file, 10, 10);
        EXPECT_EQ(img != nullptr, c.accepted) << c.w << " x " << c.h;
        EXPECT_EQ(sdl::imageStore().probe(file).has_value(), c.accepted) << c.w << " x " << c.h;
    }
}

TEST_F(PictureBudgetTest, AHugeClaimIsNeverDecodedEvenWhenTheFileIsCutOff) {
    // Cut off, so only decoding could tell its size: the header is looked at first.
    const auto path = scratch.path() / "cut.png";
    claimedPng(path, 10000, 10000);
    std::filesystem::resize_file(path, std::filesystem::file_size(path) - 8);
    EXPECT_EQ(newImage(nullptr, path.string(), 10, 10), nullptr);
    EXPECT_FALSE(sdl::imageStore().probe(path.string()));
}

std::string le16(unsigned v) {
    return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}
std::string le32(std::uint32_t v) {
    return le16(v & 0xFFFF) + le16(v >> 16);
}

// A GIF of w x h whose one image is a single clear code and the end: a few
// dozen bytes that the image library would fill out to w x h pixels.
std::string gif(unsigned w, unsigned h) {
    return "GIF89a" + le16(w) + le16(h) + std::string("\x80\x00\x00", 3) + std::string(6, '\0') +
           "," + le16(0) + le16(0) + le16(w) + le16(h) +
           std::string("\x00\x02\x02\x44\x01\x00;", 7);
}

// A 24-bit BMP of w x h, rows of black.
std::string bmp(int w, int h, bool pixels = true) {
    const std::uint32_t row = (static_cast<std::uint32_t>(w) * 3 + 3) & ~3u;
    const std::uint32_t data = pixels ? row * static_cast<std::uint32_t>(h) : 0;
    return "BM" + le32(54 + data) + le32(0) + le32(54) + le32(40) +
           le32(static_cast<std::uint32_t>(w)) + le32(static_cast<std::uint32_t>(h)) + le16(1) +
           le16(24) + le32(0) + le32(data) + le32(0) + le32(0) + le32(0) + le32(0) +
           std::string(data, '\0');
}

// An uncompressed 24-bit TGA of w x h (no signature: the library goes by the name).
std::string tga(unsigned w, unsigned h, bool pixels = true) {
    return std::string("\0\0\x02", 3) + std::string(9, '\0') + le16(w) + le16(h) + "\x18\x20" +
           std::string(pixels ? std::size_t(w) * h * 3 : 0, '\0');
}

// The decoder takes PNG and JPEG only: a picture in any other format, small
// or claiming 16000 x 16000, is refused from its first bytes as a damaged one
// is, whether it was just downloaded (decodes) or is drawn from disk.
TEST_F(PictureBudgetTest, PicturesInOtherFormatsAreRefusedBeforeAnythingIsDecoded) {
    struct Case {
        std::string name, file, bytes;
    };
    const Case cases[] = {
        {"a huge GIF", "icon.gif", gif(16000, 16000)},
        {"a huge GIF named .png", "icon.png", gif(16000, 16000)},
        {"a small GIF", "small.png", gif(4, 4)},
        {"a huge BMP", "huge.png", bmp(16000, 16000, false)},
        {"a small BMP", "small.bmp", bmp(4, 4)},
        {"a huge TGA", "huge.tga", tga(16000, 16000, false)},
        {"a small TGA", "small.tga", tga(4, 4)},
        {"a PNG signature and nothing else", "sig.png", "\x89PNG\r\n\x1a\n"},
        {"a JPEG start and nothing else", "start.jpg", "\xFF\xD8\xFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = scratch.path() / c.name / c.file;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << c.bytes;
        EXPECT_FALSE(mediaProbe().decodes(path.string()));
        EXPECT_FALSE(sdl::imageStore().probe(path.string()));
        EXPECT_EQ(newImage(nullptr, path.string(), 10, 10), nullptr);
    }
    // A real PNG still draws, also under a name that is not its own.
    const auto png = scratch.path() / "real.gif";
    std::filesystem::copy_file(
        std::filesystem::path(ORVINDA_TEST_RESOURCES) / "k_moreapps/empty.png", png);
    EXPECT_TRUE(mediaProbe().decodes(png.string()));
    EXPECT_NE(newImage(nullptr, png.string(), 10, 10), nullptr);
}

} // namespace
} // namespace orv::testing
