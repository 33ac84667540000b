#pragma once
// The font a template dialog is drawn with and the dialog units that place
// its controls. With the template's font installed, both are that font's.
// Without it the layout keeps the template font's own base units, scaled to
// the screen's logical dpi, so the window has the size it was designed for;
// the stand-in font (the platform's fallbackDialogFontFamily()) is then
// sized to fit into that layout.
#include "platform/dialog_template.h"
#include "platform/dialog_units.h"

#include <QFont>

namespace varnock::platform {

struct DialogFont {
    QFont font;
    DialogUnits units;
};

DialogFont templateDialogFont(const DialogTemplate& dialogTemplate, qreal logicalDpiX, qreal logicalDpiY);

}  // namespace varnock::platform
