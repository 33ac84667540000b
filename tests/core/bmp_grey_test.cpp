#include "core/bmp_grey.h"
#include "core/bmp_check.h"

#include <gtest/gtest.h>

namespace varnock::core {
namespace {

using Bytes = std::vector<uint8_t>;

uint32_t Get32(const Bytes& b, std::size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

TEST(BmpGrey, EveryLevelIsItsOwnTableEntry)
{
    const auto& palette = bmpGreyPalette();
    ASSERT_EQ(palette.size(), 256u);
    for (uint32_t i = 0; i < 256; ++i)
        EXPECT_EQ(palette[i], i << 16 | i << 8 | i) << i;
}

// 3 x 2 from a buffer with a stride of 5: rows padded to 4 bytes, bottom row
// first, the two spare bytes per row never in the file.
TEST(BmpGrey, HeaderTableAndRows)
{
    const Bytes pixels = {0, 128, 255, 99, 99,  // top
                          7, 8, 9, 99, 99};     // bottom
    const auto file = encodeGreyBmp(pixels.data(), 3, 2, 5);
    ASSERT_TRUE(file.has_value());
    const Bytes& b = *file;
    ASSERT_EQ(b.size(), 54u + 1024u + 2u * 4u);
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(Get32(b, 2), b.size());
    EXPECT_EQ(Get32(b, 10), 54u + 1024u);  // pixels after the table
    EXPECT_EQ(Get32(b, 18), 3u);
    EXPECT_EQ(Get32(b, 22), 2u);           // positive height: bottom row first
    EXPECT_EQ(b[28], 8);
    EXPECT_EQ(Get32(b, 30), 0u);           // uncompressed
    for (uint32_t i = 0; i < 256; ++i) {
        const Bytes entry(b.begin() + 54 + 4 * i, b.begin() + 58 + 4 * i);
        EXPECT_EQ(entry, (Bytes{uint8_t(i), uint8_t(i), uint8_t(i), 0})) << i;
    }
    EXPECT_EQ(Bytes(b.begin() + 1078, b.end()), (Bytes{7, 8, 9, 0, 0, 128, 255, 0}));
    EXPECT_FALSE(bmpFileTooShort(b.data(), b.size(), b.size()));
}

TEST(BmpGrey, RefusesWhatCannotBeAFile)
{
    const Bytes pixels(16, 1);
    EXPECT_FALSE(encodeGreyBmp(pixels.data(), 0, 2, 4));
    EXPECT_FALSE(encodeGreyBmp(pixels.data(), 2, 0, 4));
    EXPECT_FALSE(encodeGreyBmp(pixels.data(), -1, 2, 4));
    EXPECT_FALSE(encodeGreyBmp(pixels.data(), 4, 2, 3));  // stride shorter than a row
    EXPECT_FALSE(encodeGreyBmp(nullptr, 2, 2, 2));
    // 65536 x 65536 bytes do not fit the 32-bit size field; nothing is read.
    EXPECT_FALSE(encodeGreyBmp(pixels.data(), 65536, 65536, 65536));
}

}  // namespace
}  // namespace varnock::core
