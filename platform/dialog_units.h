#pragma once
// Dialog units: a quarter of the font's average character width across and an
// eighth of its character height down, rounded the way the original platform
// maps them.
#include <QFont>
#include <QRect>
#include <QSize>

namespace platform {

class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);

    int baseX() const { return m_baseX; }
    int baseY() const { return m_baseY; }
    QRect toPixels(const QRect& units) const;
    QSize toPixels(const QSize& units) const;

private:
    int m_baseX;
    int m_baseY;
};

}  // namespace platform
