#include "resources/lamp_bitmaps.h"

#include "resources/dib_files.h"
#include "resources/palettes.h"
#include "resources/resource.h"

#include <algorithm>

namespace varnock::resources {

namespace {

constexpr int kEdge = 3;                       // width of the light and the shadow edge
constexpr int kFaceEnd = kLampSide - kEdge;    // first column and row of the shadow edge

struct LampColours {
    std::uint8_t face;
    std::uint8_t shadow;
};

std::optional<LampColours> coloursOf(int bitmapId)
{
    switch (bitmapId) {
    case IDB_LED_OFF: return LampColours{LightGrey, DarkGrey};
    case IDB_LED_ON: return LampColours{Green, DarkGreen};
    default: return std::nullopt;
    }
}

}  // namespace

std::optional<LampIndices> lampIndices(int bitmapId)
{
    const std::optional<LampColours> colours = coloursOf(bitmapId);
    if (!colours)
        return std::nullopt;
    LampIndices pixels{};
    for (int y = 0; y < kLampSide; ++y) {
        for (int x = 0; x < kLampSide; ++x) {
            const bool face = x >= kEdge && x < kFaceEnd && y >= kEdge && y < kFaceEnd;
            // The light edge (top, left) and the shadow edge (right, bottom)
            // meet on the anti-diagonal at the top-right and bottom-left corners.
            const bool shadow = (x >= kFaceEnd || y >= kFaceEnd) && x + y >= kLampSide;
            const std::uint8_t edge = shadow ? colours->shadow : std::uint8_t(White);
            pixels[std::size_t(y * kLampSide + x)] = face ? colours->face : edge;
        }
    }
    return pixels;
}

QImage loadBitmapResource(int id)
{
    const std::optional<LampIndices> pixels = lampIndices(id);
    if (!pixels)
        return {};
    QImage image(kLampSide, kLampSide, QImage::Format_Indexed8);
    const auto& palette = standardPalette16();
    image.setColorTable(QList<QRgb>(palette.begin(), palette.end()));
    for (int y = 0; y < kLampSide; ++y)
        std::copy_n(pixels->begin() + y * kLampSide, kLampSide, image.scanLine(y));
    return image;
}

QByteArray lampBitmapFile(int bitmapId)
{
    const QImage image = loadBitmapResource(bitmapId);
    return image.isNull() ? QByteArray() : bmpFileBytes(image, 4);
}

}  // namespace varnock::resources
