/*
 * Picks a dialog's font and base units as one pair. An installed template family is measured
 * directly; otherwise the template's stored units are scaled to the screen and the fallback's
 * pixel size is searched with unclippedStandInPixelSize().
 */
#include "platform/dialog_font.h"

#include "platform/fallback_font.h"
#include "platform/stand_in_size.h"

#include <QFontDatabase>
#include <QStringList>

#include <cmath>

namespace varnock::platform {

namespace {

int scaled(int value, qreal numerator, qreal denominator)
{
    return static_cast<int>(std::lround(value * numerator / denominator));
}

}  // namespace

DialogFont templateDialogFont(const DialogTemplate& dialogTemplate, qreal logicalDpiX, qreal logicalDpiY)
{
    const QString family = QString::fromUtf8(dialogTemplate.fontFamily);
    QFont font;
    font.setFamilies({family, QString::fromUtf8(fallbackDialogFontFamily())});
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    if (QFontDatabase::hasFamily(family)) {
        font.setPointSize(dialogTemplate.fontPointSize);
        return {font, DialogUnits::measured(font)};
    }

    // The stored units are for 96 dpi: a base width of 6 becomes 9 at 144.
    const DialogUnits units(scaled(dialogTemplate.fontBaseWidth, logicalDpiX, 96),
                            scaled(dialogTemplate.fontBaseHeight, logicalDpiY, 96));
    // A point is 1/72 inch, so 9 points at 96 dpi start the search at 12 pixels.
    const int templatePixels = scaled(dialogTemplate.fontPointSize, logicalDpiY, 72);
    const auto cellAt = [&](int pixelSize) {
        QFont candidate = font;
        candidate.setPixelSize(pixelSize);
        const DialogUnits cell = DialogUnits::measured(candidate);
        return TextCell{cell.baseX(), cell.baseY()};
    };
    font.setPixelSize(unclippedStandInPixelSize(templatePixels, TextCell{units.baseX(), units.baseY()}, cellAt));
    return {font, units};
}

}  // namespace varnock::platform
