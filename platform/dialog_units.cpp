/*
 * Measures a font's base units and scales dialog units to pixels with them.
 */
#include "platform/dialog_units.h"

#include <QFontMetrics>

#include <cmath>

namespace varnock::platform {

namespace {

int mulDiv(int value, int numerator, int denominator)
{
    return static_cast<int>(std::lround(static_cast<double>(value) * numerator / denominator));
}

}  // namespace

DialogUnits::DialogUnits(int baseX, int baseY)
    : m_baseX(baseX)
    , m_baseY(baseY)
{
}

DialogUnits DialogUnits::measured(const QFont& font)
{
    const QFontMetrics metrics(font);
    const int alphabet = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // 52 letters over 26 is twice the average width; the added 1 rounds the half up: 338 pixels
    // give 13, then 7.
    return DialogUnits((alphabet / 26 + 1) / 2, metrics.height());
}

QRect DialogUnits::toPixels(const QRect& units) const
{
    // Width is rounded apart from x: with baseX 6, x 1 and width 1 each become 2, so the right
    // edge is 4, though 2 units alone give 3.
    return QRect(mulDiv(units.x(), m_baseX, 4), mulDiv(units.y(), m_baseY, 8),
                 mulDiv(units.width(), m_baseX, 4), mulDiv(units.height(), m_baseY, 8));
}

QSize DialogUnits::toPixels(const QSize& units) const
{
    return QSize(mulDiv(units.width(), m_baseX, 4), mulDiv(units.height(), m_baseY, 8));
}

}  // namespace varnock::platform
