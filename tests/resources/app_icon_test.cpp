// Icon 128: four images in two sizes and two colour depths.
#include "resources/app_icon.h"
#include "resources/palettes.h"

#include <gtest/gtest.h>

#include <QPixmap>
#include <QSet>

TEST(AppIcon, FourImagesInTwoSizesAndTwoDepths)
{
    const QList<QImage> images = varnock::resources::appIconImages();
    ASSERT_EQ(images.size(), 4);
    // The list order is fixed: a 16-colour image first, then the 256-colour one of the same side,
    // so index 3 is the 32-pixel image in 256 colours. The tests below count on these positions.
    const struct {
        int side;
        int colours;
    } expected[] = {{16, 16}, {16, 256}, {32, 16}, {32, 256}};
    const auto& sixteen = varnock::resources::standardPalette16();
    for (int i = 0; i < 4; ++i) {
        const QImage& image = images[i];
        EXPECT_EQ(image.format(), QImage::Format_Indexed8) << i;
        EXPECT_EQ(image.size(), QSize(expected[i].side, expected[i].side)) << i;
        EXPECT_EQ(image.colorCount(), expected[i].colours) << i;
        if (expected[i].colours == 16) {
            EXPECT_EQ(image.colorTable(), QList<QRgb>(sixteen.begin(), sixteen.end())) << i;
        }
    }
}

TEST(AppIcon, DeeperImagesShadeTheSameDrawing)
{
    const QList<QImage> images = varnock::resources::appIconImages();
    ASSERT_EQ(images.size(), 4);
    // 0 and 2 are the 16-colour images; i + 1 is the 256-colour one of the same side.
    for (int i : {0, 2}) {
        const QImage& flat = images[i];
        const QImage& shaded = images[i + 1];
        QSet<QRgb> flatColours, shadedColours;
        int differing = 0;
        for (int y = 0; y < flat.height(); ++y) {
            for (int x = 0; x < flat.width(); ++x) {
                flatColours.insert(flat.pixel(x, y));
                shadedColours.insert(shaded.pixel(x, y));
                const QColor a(flat.pixel(x, y)), b(shaded.pixel(x, y));
                // Shading moves a colour, it does not turn the body into the lens.
                if (std::abs(a.lightness() - b.lightness()) > 80)
                    ++differing;
            }
        }
        // This lower bound also gives the next check its worth, since beating a flat image of one
        // colour would prove little.
        EXPECT_GE(flatColours.size(), 5) << "a drawing, not a blank square";
        EXPECT_GT(shadedColours.size(), flatColours.size()) << "the 256 colours are used";
        // The allowance is one row's worth of pixels: 16 of 256 in the small image, 32 of 1024 in
        // the large one.
        EXPECT_LE(differing, flat.width()) << "image " << i;
    }
}

TEST(AppIcon, WindowIconOffersBothSizes)
{
    const QIcon icon = varnock::resources::loadAppIcon();
    ASSERT_FALSE(icon.isNull());
    const QList<QSize> sizes = icon.availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(16, 16)));
    EXPECT_TRUE(sizes.contains(QSize(32, 32)));

    // QIcon may hand back a pixmap smaller than asked for, hence the size check before the pixels
    // are read. The image must be the 256-colour one, not the 16-colour one of equal size.
    const QImage large = icon.pixmap(QSize(32, 32)).toImage();
    const QImage expected = varnock::resources::appIconImages().at(3);
    ASSERT_EQ(large.size(), expected.size());
    // The OR sets the alpha byte, so an image format without alpha still compares equal.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            ASSERT_EQ(large.pixel(x, y) | 0xFF000000u, expected.pixel(x, y)) << x << "," << y;
}
