#pragma once
// Dialog units: a quarter of the template font's average character width
// across and an eighth of its character height down. Positions and sizes are
// mapped one by one, rounded half away from zero, so that a layout made in
// dialog units lands on the same pixels on every platform.
#include <QFont>
#include <QRect>
#include <QSize>

namespace varnock::platform {

class DialogUnits {
public:
    // Base units in pixels: the average character width and the height.
    DialogUnits(int baseX, int baseY);
    // The base units of a font as it is installed.
    static DialogUnits measured(const QFont& font);

    int baseX() const { return m_baseX; }
    int baseY() const { return m_baseY; }
    QRect toPixels(const QRect& units) const;
    QSize toPixels(const QSize& units) const;

    friend bool operator==(const DialogUnits& a, const DialogUnits& b)
    {
        return a.m_baseX == b.m_baseX && a.m_baseY == b.m_baseY;
    }

private:
    int m_baseX;
    int m_baseY;
};

}  // namespace varnock::platform
