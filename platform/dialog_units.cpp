#include "dialog_units.h"

#include <QFontMetrics>

#include <cmath>

namespace platform {

namespace {

int mulDiv(int value, int numerator, int denominator)
{
    return static_cast<int>(std::lround(static_cast<double>(value) * numerator / denominator));
}

}  // namespace

DialogUnits::DialogUnits(const QFont& font)
{
    const QFontMetrics metrics(font);
    const int alphabet = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    m_baseX = (alphabet / 26 + 1) / 2;
    m_baseY = metrics.height();
}

QRect DialogUnits::toPixels(const QRect& units) const
{
    const int left = mulDiv(units.x(), m_baseX, 4);
    const int top = mulDiv(units.y(), m_baseY, 8);
    const int right = mulDiv(units.x() + units.width(), m_baseX, 4);
    const int bottom = mulDiv(units.y() + units.height(), m_baseY, 8);
    return QRect(left, top, right - left, bottom - top);
}

QSize DialogUnits::toPixels(const QSize& units) const
{
    return QSize(mulDiv(units.width(), m_baseX, 4), mulDiv(units.height(), m_baseY, 8));
}

}  // namespace platform
