#pragma once
// A dialog described as data: the controls in template order (which is also
// the tab order and decides the radio groups), with rectangles in dialog units.
#include <vector>

namespace varnock::platform {

enum class ControlKind {
    PushButton,
    StaticText,     // left-aligned unless styled AlignCentre
    GroupBox,
    Edit,           // single line, bordered, scrolls horizontally
    DropDownList,   // unsorted, no typing
    RadioButton,    // automatic
    BlackFrame,     // the picture area
    Bitmap,         // sized by its bitmap, not by its rectangle
    SerialControl,  // site of the serial control; draws nothing
};

enum ControlStyle : unsigned {
    StyleNone = 0,
    StyleGroup = 1u << 0,
    StyleTabStop = 1u << 1,
    StyleDisabled = 1u << 2,
    StyleAlignCentre = 1u << 3,
};

struct ControlTemplate {
    int id;              // -1 for the unnamed statics
    const char* symbol;  // becomes the widget's objectName
    ControlKind kind;
    const char* text;    // UTF-8, the source of its translation; for Bitmap controls, unused
    int x, y, width, height;  // dialog units
    unsigned style;
    int bitmapId = 0;    // Bitmap controls: the image resource shown first
    const char* accessibleName = nullptr;  // edits and lists: the label or group naming them
};

// Entries a list control receives while the dialog initialises.
struct ListInitData {
    int id;
    std::vector<const char*> entries;
};

struct DialogTemplate {
    int width, height;  // dialog units
    const char* caption;
    // The translation context of the texts above (QT_TRANSLATE_NOOP's first argument).
    const char* textContext = "";
    const char* fontFamily;  // when it is not installed: fallbackDialogFontFamily()
    int fontPointSize;
    // The template font's base units at 96 dpi (average character width,
    // height): the layout keeps them when the font itself is missing.
    int fontBaseWidth, fontBaseHeight;
    std::vector<ControlTemplate> controls;
    std::vector<ListInitData> initData;
};

}  // namespace varnock::platform
