// The port-state lamps, pixel by pixel.
#include "resources/lamp_bitmaps.h"
#include "resources/resource.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstring>

namespace {

// The raised lamp drawn out: L light edge, F face, S shadow edge. The edges
// meet on the diagonal at the top-right and bottom-left corners.
const char* const kLamp[30] = {
    "LLLLLLLLLLLLLLLLLLLLLLLLLLLLLL",
    "LLLLLLLLLLLLLLLLLLLLLLLLLLLLLS",
    "LLLLLLLLLLLLLLLLLLLLLLLLLLLLSS",
    "LLLFFFFFFFFFFFFFFFFFFFFFFFFSSS",
    "LLLFFFFFFFFFFFFFFFFFFFFFFFFSSS",
    "LLLFFFFFFFFFFFFFFFFFFFFFFFFSSS",
    "LLLFFFFFFFFFFFFFFFFFFFFFFFFSSS",
    "LLLFFFFFFFFFFFFFFFFFFFFFFFFSSS",
    "LLLFFFFFFFFFFFFFFFFFFFFFFFFSSS",
    "LLLFFFFFFFFFFFFFFFFFFFFFFFFSSS",
    "LLLFFFFFFFFFFFFFFFFFFFFFFFFSSS",
    "LLLFFFFFFFFFFFFFFFFFFFFFFFFSSS",
    "LLLFFFFFFFFFFFFFFFFFFFFFFFFSSS",
    "LLLFFFFFFFFFFFFFFFFFFFFFFFFSSS",
    "LLLFFFFFFFFFFFFFFFFFFFFFFFFSSS",
    "LLLFFFFFFFFFFFFFFFFFFFFFFFFSSS",
    "LLLFFFFFFFFFFFFFFFFFFFFFFFFSSS",
    "LLLFFFFFFFFFFFFFFFFFFFFFFFFSSS",
    "LLLFFFFFFFFFFFFFFFFFFFFFFFFSSS",
    "LLLFFFFFFFFFFFFFFFFFFFFFFFFSSS",
    "LLLFFFFFFFFFFFFFFFFFFFFFFFFSSS",
    "LLLFFFFFFFFFFFFFFFFFFFFFFFFSSS",
    "LLLFFFFFFFFFFFFFFFFFFFFFFFFSSS",
    "LLLFFFFFFFFFFFFFFFFFFFFFFFFSSS",
    "LLLFFFFFFFFFFFFFFFFFFFFFFFFSSS",
    "LLLFFFFFFFFFFFFFFFFFFFFFFFFSSS",
    "LLLFFFFFFFFFFFFFFFFFFFFFFFFSSS",
    "LLLSSSSSSSSSSSSSSSSSSSSSSSSSSS",
    "LLSSSSSSSSSSSSSSSSSSSSSSSSSSSS",
    "LSSSSSSSSSSSSSSSSSSSSSSSSSSSSS",
};

// The two colours that differ between the lamps; the light edge is white in both and so has no
// field.
struct LampCase {
    int id;
    QRgb face;
    QRgb shadow;
};

const LampCase kLamps[] = {
    {IDB_LED_OFF, qRgb(0xC0, 0xC0, 0xC0), qRgb(0x80, 0x80, 0x80)},
    {IDB_LED_ON, qRgb(0x00, 0xFF, 0x00), qRgb(0x00, 0x80, 0x00)},
};

}  // namespace

TEST(LampBitmaps, EveryPixelFollowsTheDrawing)
{
    for (const LampCase& lamp : kLamps) {
        const QImage image = varnock::resources::loadBitmapResource(lamp.id);
        ASSERT_EQ(image.size(), QSize(30, 30)) << lamp.id;
        for (int y = 0; y < 30; ++y) {
            // Checked before the inner loop, which indexes this row up to column 29.
            ASSERT_EQ(std::strlen(kLamp[y]), 30u);
            for (int x = 0; x < 30; ++x) {
                const char part = kLamp[y][x];
                // A letter other than L or F counts as shadow.
                const QRgb expected = part == 'L' ? qRgb(0xFF, 0xFF, 0xFF) : part == 'F' ? lamp.face : lamp.shadow;
                EXPECT_EQ(image.pixel(x, y), expected) << lamp.id << " at (" << x << ", " << y << ") " << part;
            }
        }
    }
}

TEST(LampBitmaps, IndexedInTheStandardSixteenColours)
{
    // The order matters as much as the colours, because the image stores positions in this list.
    // No colour occurs twice, so the pixel colours fix the indices: the off lamp has face 7 and
    // shadow 8, the lit one face 10 and shadow 2, and the light edge is 15 in both.
    const QList<QRgb> standard = {
        qRgb(0x00, 0x00, 0x00), qRgb(0x80, 0x00, 0x00), qRgb(0x00, 0x80, 0x00), qRgb(0x80, 0x80, 0x00),
        qRgb(0x00, 0x00, 0x80), qRgb(0x80, 0x00, 0x80), qRgb(0x00, 0x80, 0x80), qRgb(0xC0, 0xC0, 0xC0),
        qRgb(0x80, 0x80, 0x80), qRgb(0xFF, 0x00, 0x00), qRgb(0x00, 0xFF, 0x00), qRgb(0xFF, 0xFF, 0x00),
        qRgb(0x00, 0x00, 0xFF), qRgb(0xFF, 0x00, 0xFF), qRgb(0x00, 0xFF, 0xFF), qRgb(0xFF, 0xFF, 0xFF),
    };
    // The colour test above would also pass for an image in another format or with a reordered
    // table; this one pins down how the pixels are stored.
    for (const LampCase& lamp : kLamps) {
        const QImage image = varnock::resources::loadBitmapResource(lamp.id);
        EXPECT_EQ(image.format(), QImage::Format_Indexed8);
        EXPECT_EQ(image.colorTable(), standard);

        // The pure table and the image agree.
        const auto indices = varnock::resources::lampIndices(lamp.id);
        // The result is dereferenced below, so an empty one has to end the test here.
        ASSERT_TRUE(indices);
        // The table is row by row without padding: pixel (2, 1) is entry 1 * 30 + 2 = 32.
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 30; ++x)
                ASSERT_EQ(image.pixelIndex(x, y), (*indices)[std::size_t(y * 30 + x)]) << x << "," << y;
    }
}

TEST(LampBitmaps, OtherIdsHaveNoBitmap)
{
    // The three functions have to agree on which ids are lamps. For any other id each gives its
    // own empty value: no indices, a null image, no bytes. That holds for ids in use elsewhere
    // too, such as the dialog's IDD_MAIN.
    for (int id : {0, -1, IDR_MAINFRAME, IDD_MAIN, 130, 133, IDC_PORT_LED}) {
        EXPECT_FALSE(varnock::resources::lampIndices(id)) << id;
        EXPECT_TRUE(varnock::resources::loadBitmapResource(id).isNull()) << id;
        EXPECT_TRUE(varnock::resources::lampBitmapFile(id).isEmpty()) << id;
    }
}
