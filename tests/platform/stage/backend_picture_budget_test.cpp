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
        for (int shift = 24; shift >= 0; shift -= 8) b += static_cast<char>((v >> shift) & 0xFF);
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
        {640, 480, true},      {4096, 4096, true},   {8192, 2048, true},  {4097, 4096, false},
        {8192, 8192, false},   {10000, 10000, false}, {8193, 1, false},    {1, 65535, false},
        {0x7FFFFFFF, 1, false},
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

} // namespace
} // namespace orv::testing
