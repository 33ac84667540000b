/*
 * Holds the main window's layout as plain data: its size, font and caption, one row per control,
 * and the first entries of the port list. makeTemplate102 fills the structure and template102
 * hands out the one shared copy. Row order carries meaning, so moving a row changes how the dialog
 * behaves even when its coordinates stay the same.
 */
#include "resources/template102.h"

#include "resources/resource.h"

#include <QtGlobal>

namespace varnock::resources {

using varnock::platform::ControlKind;
using varnock::platform::ControlTemplate;
using varnock::platform::DialogTemplate;

namespace {

// Short names for the style flags, which keep each control on one row of the table; flags combine
// with |, as in Tab | Disabled.
constexpr unsigned Group = varnock::platform::StyleGroup;
constexpr unsigned Tab = varnock::platform::StyleTabStop;
constexpr unsigned Disabled = varnock::platform::StyleDisabled;
constexpr unsigned Centre = varnock::platform::StyleAlignCentre;
constexpr unsigned None = varnock::platform::StyleNone;

// A radio group starts at a row with Group and runs to the next row that has it. IDC_RADIO_GRAY
// opens one that IDC_RADIO_RGGB joins, and the Group on the "×" text ends it; IDC_RADIO_DEFAULT
// and IDC_RADIO_CUSTOM pair up the same way, closed by IDC_PORT_STATUS. A radio button moved out
// of its run, or a Group flag dropped, would change which buttons exclude each other.
DialogTemplate makeTemplate102()
{
    // In the rows below, the four numbers after the text are x, y, width and height. The value
    // after the style is a bitmap id, used by IDC_PORT_LED and given as 0 where only an accessible
    // name follows. Those names repeat the label's literal, so a changed label must be changed in
    // both places. IDC_STATIC stands on several rows and so does not identify a single control.
    DialogTemplate t;
    // The controls reach 600 across (IDC_HINT, 339 + 261) and 406 down (IDC_PICTURE, 54 + 352), so
    // one placed further out needs a larger window.
    t.width = 601;
    t.height = 419;
    t.caption = "pro v1.0";  // never shown: start-up sets the title
    // Must equal the context in the QT_TRANSLATE_NOOP marks below. The macro only marks a literal
    // for extraction and leaves it untranslated, so a later lookup under another context would not
    // find the translation.
    t.textContext = "Template102";
    t.fontFamily = "SimSun";
    t.fontPointSize = 9;
    // SimSun 9 pt at 96 dpi: 12 pixels high, average character 6 pixels wide.
    t.fontBaseWidth = 6;
    // By the Windows rule a horizontal unit is a quarter of the base width and a vertical one an
    // eighth of the base height, so 601 × 419 units come to about 901 × 628 pixels.
    t.fontBaseHeight = 12;
    // The texts are the window's Chinese, marked for translation: the dialog
    // shows them in the application's language.
    // Template order is the tab order and decides the radio groups. Edits and
    // lists take the text of the label or group that names them as accessible name.
    t.controls = {
        {IDC_BTN_OPEN_SAVED, "IDC_BTN_OPEN_SAVED", ControlKind::PushButton, QT_TRANSLATE_NOOP("Template102", "打开已存图像"), 85, 369, 55, 16, Tab},
        {IDC_BTN_SAVE_IMAGE, "IDC_BTN_SAVE_IMAGE", ControlKind::PushButton, QT_TRANSLATE_NOOP("Template102", "保存串口图像"), 17, 370, 54, 16, Tab},
        {IDC_MSCOMM, "IDC_MSCOMM", ControlKind::SerialControl, "", 245, 229, 25, 25, Tab},
        {IDC_STATUS, "IDC_STATUS", ControlKind::StaticText, "", 159, 33, 170, 15, Group},
        {IDC_BTN_CLEAR, "IDC_BTN_CLEAR", ControlKind::PushButton, QT_TRANSLATE_NOOP("Template102", "清空数据"), 85, 389, 55, 16, Tab},
        {IDC_BTN_SHOW, "IDC_BTN_SHOW", ControlKind::PushButton, QT_TRANSLATE_NOOP("Template102", "显示串口数据图像"), 17, 349, 123, 16, Tab},
        {IDC_BTN_STOP, "IDC_BTN_STOP", ControlKind::PushButton, QT_TRANSLATE_NOOP("Template102", "停止更新显示"), 18, 390, 53, 16, Tab},
        {IDC_GRP_PIXELS, "IDC_GRP_PIXELS", ControlKind::GroupBox, QT_TRANSLATE_NOOP("Template102", "相素大小："), 23, 58, 118, 30, None},
        {IDC_PICTURE, "IDC_PICTURE", ControlKind::BlackFrame, "", 161, 54, 431, 352, None},
        {IDC_GRP_TYPE, "IDC_GRP_TYPE", ControlKind::GroupBox, "", 23, 30, 119, 24, None},
        {IDC_RADIO_GRAY, "IDC_RADIO_GRAY", ControlKind::RadioButton, QT_TRANSLATE_NOOP("Template102", "灰度图像"), 25, 37, 43, 14, Group},
        {IDC_RADIO_RGGB, "IDC_RADIO_RGGB", ControlKind::RadioButton, QT_TRANSLATE_NOOP("Template102", "RGGB彩色图像"), 77, 36, 60, 15, None},
        {IDC_EDIT_COLS, "IDC_EDIT_COLS", ControlKind::Edit, "", 27, 68, 40, 16, Tab, 0, QT_TRANSLATE_NOOP("Template102", "相素大小：")},
        {IDC_STATIC, "IDC_STATIC", ControlKind::StaticText, QT_TRANSLATE_NOOP("Template102", "×"), 77, 72, 9, 12, Group},
        {IDC_EDIT_ROWS, "IDC_EDIT_ROWS", ControlKind::Edit, "", 95, 68, 39, 17, Tab, 0, QT_TRANSLATE_NOOP("Template102", "相素大小：")},
        {IDC_STATIC, "IDC_STATIC", ControlKind::GroupBox, QT_TRANSLATE_NOOP("Template102", "串口设置及选择"), 20, 213, 126, 113, None},
        {IDC_COMBO_PORT, "IDC_COMBO_PORT", ControlKind::DropDownList, "", 28, 243, 104, 51, Tab, 0, QT_TRANSLATE_NOOP("Template102", "系统搜索到可用的串口：")},
        {IDC_PORT_LABEL, "IDC_PORT_LABEL", ControlKind::StaticText, QT_TRANSLATE_NOOP("Template102", "系统搜索到可用的串口："), 29, 229, 101, 10, Group},
        {IDC_STATIC, "IDC_STATIC", ControlKind::StaticText, QT_TRANSLATE_NOOP("Template102", "选择波特率："), 31, 263, 103, 12, Group},
        {IDC_COMBO_BAUD, "IDC_COMBO_BAUD", ControlKind::DropDownList, "", 28, 279, 103, 53, Tab, 0, QT_TRANSLATE_NOOP("Template102", "选择波特率：")},
        {IDC_BTN_PORT, "IDC_BTN_PORT", ControlKind::PushButton, QT_TRANSLATE_NOOP("Template102", "打开串口"), 58, 307, 45, 15, Tab},
        {IDC_STATIC, "IDC_STATIC", ControlKind::GroupBox, QT_TRANSLATE_NOOP("Template102", "图像数据设置"), 19, 14, 127, 190, None},
        {IDC_GRP_PROTOCOL, "IDC_GRP_PROTOCOL", ControlKind::GroupBox, QT_TRANSLATE_NOOP("Template102", "数据协议:"), 23, 92, 118, 85, None},
        {IDC_STATIC, "IDC_STATIC", ControlKind::StaticText, QT_TRANSLATE_NOOP("Template102", "行起始数据标志位"), 27, 129, 64, 12, Group},
        {IDC_EDIT_LINE_FLAG, "IDC_EDIT_LINE_FLAG", ControlKind::Edit, "", 97, 127, 38, 13, Tab | Disabled, 0, QT_TRANSLATE_NOOP("Template102", "行起始数据标志位")},
        {IDC_BTN_CONFIRM, "IDC_BTN_CONFIRM", ControlKind::PushButton, QT_TRANSLATE_NOOP("Template102", "确认设置"), 55, 182, 49, 15, Tab},
        {IDC_STATIC, "IDC_STATIC", ControlKind::StaticText, QT_TRANSLATE_NOOP("Template102", "默认无行起始标志！"), 27, 145, 75, 11, Group},
        {IDC_RADIO_DEFAULT, "IDC_RADIO_DEFAULT", ControlKind::RadioButton, QT_TRANSLATE_NOOP("Template102", "默认"), 27, 107, 44, 12, Group},
        {IDC_RADIO_CUSTOM, "IDC_RADIO_CUSTOM", ControlKind::RadioButton, QT_TRANSLATE_NOOP("Template102", "自定义"), 73, 105, 45, 15, None},
        {IDC_PORT_STATUS, "IDC_PORT_STATUS", ControlKind::StaticText, "", 205, 13, 336, 15, Group | Centre},
        {IDC_PORT_LED, "IDC_PORT_LED", ControlKind::Bitmap, "", 161, 0, 20, 20, None, IDB_LED_OFF},
        {IDC_HINT, "IDC_HINT", ControlKind::StaticText, "", 339, 33, 261, 15, Group},
        {IDC_STATIC, "IDC_STATIC", ControlKind::StaticText, QT_TRANSLATE_NOOP("Template102", "自定义需设定行起始标志！"), 25, 157, 105, 11, Group},
    };
    // Start-up replaces these with the ports actually found.
    t.initData = {{IDC_COMBO_PORT, {"com1", "com2", "com3", "com4"}}};
    return t;
}

}  // namespace

const DialogTemplate& template102()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const DialogTemplate t = makeTemplate102();
    return t;
}

}  // namespace varnock::resources
