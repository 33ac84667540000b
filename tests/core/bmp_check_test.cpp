/*
 * Checks how bmpFileTooShort judges, from a file's leading bytes and a stated file size, whether
 * all pixel rows can be there. Header builds sound leading bytes with the layout code, and Put32
 * or a byte assignment then spoils one field. The file size is just a number, so pictures of
 * gigabytes need no memory.
 */
#include "core/bmp_check.h"
#include "core/bmp_layout.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace varnock::core {
namespace {

void Put32(std::vector<uint8_t>& h, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        h[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

std::vector<uint8_t> Header(int32_t width, int32_t height, uint16_t bits)
{
    BmpLayout layout;
    layout.width = width;
    layout.height = height;
    layout.bitCount = bits;
    layout.paletteBytes = colourTableBytes(bits);
    const auto h = bmpHeader(layout);
    return std::vector<uint8_t>(h.begin(), h.end());
}

bool TooShort(const std::vector<uint8_t>& head, uint64_t fileSize)
{
    return bmpFileTooShort(head.data(), head.size(), fileSize);
}

TEST(BmpCheck, UncompressedRowsMustAllBeThere)
{
    struct Case {
        int32_t width, height;
        uint16_t bits;
        uint64_t needed;  // offBits + R x |h|
    };
    // Ten pixels at 24 bits take 30 bytes, padded to 32, so three rows need 96. At 1 bit, 2 bytes
    // pad to 4, and the two-entry table moves the pixels to 62.
    const Case cases[] = {
        {10, 3, 24, 54 + 96},
        {10, 3, 32, 54 + 120},
        {10, 3, 1, 62 + 12},
        {10, 3, 4, 118 + 24},
        {10, -3, 8, 54 + 1024 + 36},  // rows top first
        {60000, 60000, 24, 54 + 180000ull * 60000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " at " << c.bits);
        const auto head = Header(c.width, c.height, c.bits);
        EXPECT_FALSE(TooShort(head, c.needed));
        EXPECT_FALSE(TooShort(head, c.needed + 100));
        EXPECT_TRUE(TooShort(head, c.needed - 1));
        EXPECT_TRUE(TooShort(head, 54));
        EXPECT_TRUE(TooShort(head, 20));  // the pixels would start past the end
    }
}

TEST(BmpCheck, CoreHeaderWithSixteenBitSizes)
{
    // A 14-byte file header and a 12-byte info header put the pixels at 26.
    std::vector<uint8_t> head = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 26, 0, 0, 0,
                                 12, 0, 0, 0, 10, 0, 3, 0, 1, 0, 24, 0};
    EXPECT_FALSE(TooShort(head, 26 + 96));
    EXPECT_TRUE(TooShort(head, 26 + 95));
}

TEST(BmpCheck, LeavesWhatItCannotJudgeToTheReader)
{
    auto rle = Header(60000, 60000, 8);
    Put32(rle, 30, 1);  // run-length rows: no size follows from the header
    auto noWidth = Header(0, 3, 24);
    auto badBits = Header(10, 3, 40);
    auto oddInfo = Header(10, 3, 24);
    Put32(oddInfo, 14, 20);
    auto notBmp = Header(10, 3, 24);
    notBmp[0] = 'X';
    for (const auto* head : {&rle, &noWidth, &badBits, &oddInfo, &notBmp})
        EXPECT_FALSE(TooShort(*head, 1100));
    const auto good = Header(10, 3, 24);
    // 17 bytes end inside the info header's size field (14 to 17), so even file size 0 gives
    // false.
    EXPECT_FALSE(bmpFileTooShort(good.data(), 17, 0));
    EXPECT_FALSE(bmpFileTooShort(nullptr, 0, 0));
}

TEST(BmpCheck, ExtremeSizesDoNotOverflow)
{
    // Rows of 2^33 - 4 bytes times 2^31 rows make 2^64 - 2^33, which lies between the two sizes
    // tried.
    const auto head = Header(INT32_MAX, INT32_MIN, 32);
    EXPECT_TRUE(TooShort(head, UINT64_MAX / 2));
    EXPECT_FALSE(TooShort(head, UINT64_MAX));
}

}  // namespace
}  // namespace varnock::core
