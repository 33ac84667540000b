// Template 102: the table every other piece reaches controls through.
#include "resources/resource.h"
#include "resources/template102.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

using varnock::platform::ControlKind;
using varnock::platform::ControlTemplate;
using varnock::resources::template102;

namespace {

// Scans the table front to back and returns the address of the table's own entry, or nullptr when
// no entry has the id. IDC_STATIC is shared by several controls, so a search for it would only
// ever give the first of them.
const ControlTemplate* find(int id)
{
    for (const ControlTemplate& c : template102().controls)
        if (c.id == id)
            return &c;
    return nullptr;
}

// Holds edges rather than a size, so containment comes down to four comparisons.
struct Rect {
    int left, top, right, bottom;
};

Rect rectOf(const ControlTemplate& c)
{
    return {c.x, c.y, c.x + c.width, c.y + c.height};
}

// Shared edges count as inside: in the 601 wide dialog, a control whose x plus width is exactly
// 601 still passes.
bool contains(const Rect& outer, const Rect& inner)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right
        && inner.bottom <= outer.bottom;
}

}  // namespace

TEST(Template102, DialogFrame)
{
    const auto& t = template102();
    EXPECT_EQ(t.width, 601);
    EXPECT_EQ(t.height, 419);
    EXPECT_STREQ(t.caption, "pro v1.0");
    EXPECT_STREQ(t.fontFamily, "SimSun");
    EXPECT_EQ(t.fontPointSize, 9);
    EXPECT_EQ(t.fontBaseWidth, 6);
    EXPECT_EQ(t.fontBaseHeight, 12);
}

TEST(Template102, ControlsInTabOrder)
{
    // Each -1 is an unnamed static. The seven of them match the seven texts listed in
    // TextsOfTheControls, so adding or removing one changes both tests.
    const std::vector<int> expected = {
        1001, 1002, 1003, 1005, 1006, 1007, 1008, 1011, 1029, 1012, 1013,
        1014, 1015, -1,   1016, -1,   1017, 1018, -1,   1019, 1020, -1,
        1021, -1,   1022, 1024, -1,   1025, 1026, 1027, 1028, 1031, -1,
    };
    std::vector<int> ids;
    for (const ControlTemplate& c : template102().controls)
        ids.push_back(c.id);
    // Comparing whole vectors pins order, count and repeats together; swapping two neighbours
    // fails even though the same ids are present.
    EXPECT_EQ(ids, expected);
}

TEST(Template102, SymbolsNameTheirIds)
{
// The # operator turns the argument into text before any macro expansion, while the second use
// yields its value, so each entry pairs a symbol's spelling with the number it stands for.
#define SYMBOL(s) {#s, s}
    const std::map<std::string, int> header = {
        SYMBOL(IDC_STATIC), SYMBOL(IDC_BTN_OPEN_SAVED), SYMBOL(IDC_BTN_SAVE_IMAGE), SYMBOL(IDC_MSCOMM),
        SYMBOL(IDC_STATUS), SYMBOL(IDC_BTN_CLEAR), SYMBOL(IDC_BTN_SHOW), SYMBOL(IDC_BTN_STOP),
        SYMBOL(IDC_GRP_PIXELS), SYMBOL(IDC_GRP_TYPE), SYMBOL(IDC_RADIO_GRAY), SYMBOL(IDC_RADIO_RGGB),
        SYMBOL(IDC_EDIT_COLS), SYMBOL(IDC_EDIT_ROWS), SYMBOL(IDC_COMBO_PORT), SYMBOL(IDC_PORT_LABEL),
        SYMBOL(IDC_COMBO_BAUD), SYMBOL(IDC_BTN_PORT), SYMBOL(IDC_GRP_PROTOCOL), SYMBOL(IDC_EDIT_LINE_FLAG),
        SYMBOL(IDC_BTN_CONFIRM), SYMBOL(IDC_RADIO_DEFAULT), SYMBOL(IDC_RADIO_CUSTOM), SYMBOL(IDC_PORT_STATUS),
        SYMBOL(IDC_PORT_LED), SYMBOL(IDC_PICTURE), SYMBOL(IDC_HINT),
    };
#undef SYMBOL
    std::set<int> seen;
    for (const ControlTemplate& c : template102().controls) {
        // Must end the test here, because the map lookup below builds a std::string from the
        // pointer and that is undefined for null.
        ASSERT_NE(c.symbol, nullptr);
        const auto it = header.find(c.symbol);
        // A spelling absent from the map gives end(), which must not be dereferenced on the next
        // line.
        ASSERT_NE(it, header.end()) << c.symbol;
        EXPECT_EQ(it->second, c.id) << c.symbol;
        // IDC_STATIC repeats by design, so only the other ids have to be unique; insert reports
        // false in second when the id was already there.
        if (c.id != IDC_STATIC) {
            EXPECT_TRUE(seen.insert(c.id).second) << "id used twice: " << c.id;
        }
    }
    // The map has 27 symbols including IDC_STATIC, so 26 distinct ids must have been seen. This
    // catches a symbol that no control uses, which the loop alone would not notice.
    EXPECT_EQ(seen.size(), header.size() - 1) << "every named control appears once";
}

TEST(Template102, TextsOfTheControls)
{
    struct Case {
        int id;
        const char* text;
    };
    const Case cases[] = {
        {IDC_BTN_OPEN_SAVED, "打开已存图像"},
        {IDC_BTN_SAVE_IMAGE, "保存串口图像"},
        {IDC_BTN_CLEAR, "清空数据"},
        {IDC_BTN_SHOW, "显示串口数据图像"},
        {IDC_BTN_STOP, "停止更新显示"},
        {IDC_GRP_PIXELS, "相素大小："},
        {IDC_RADIO_GRAY, "灰度图像"},
        {IDC_RADIO_RGGB, "RGGB彩色图像"},
        {IDC_PORT_LABEL, "系统搜索到可用的串口："},
        {IDC_BTN_PORT, "打开串口"},
        {IDC_GRP_PROTOCOL, "数据协议:"},
        {IDC_BTN_CONFIRM, "确认设置"},
        {IDC_RADIO_DEFAULT, "默认"},
        {IDC_RADIO_CUSTOM, "自定义"},
        {IDC_STATUS, ""},
        {IDC_PORT_STATUS, ""},
        {IDC_HINT, ""},
        {IDC_EDIT_COLS, ""},
        {IDC_GRP_TYPE, ""},
    };
    for (const Case& c : cases) {
        const ControlTemplate* control = find(c.id);
        ASSERT_NE(control, nullptr) << c.id;
        // EXPECT_STREQ treats null and "" as different, so controls without a caption must carry
        // an empty string, not a null pointer.
        EXPECT_STREQ(control->text, c.text) << c.id;
    }

    // The unnamed statics, in template order.
    std::vector<std::string> unnamed;
    for (const ControlTemplate& c : template102().controls)
        if (c.id == IDC_STATIC)
            unnamed.push_back(c.text);
    const std::vector<std::string> expected = {
        "×", "串口设置及选择", "选择波特率：", "图像数据设置", "行起始数据标志位", "默认无行起始标志！",
        "自定义需设定行起始标志！",
    };
    EXPECT_EQ(unnamed, expected);
}

TEST(Template102, KindsOfTheControls)
{
    // Unnamed statics are left out because they share one id. The sets below add up to the 26
    // named controls, so a control that changes kind fails at least one comparison. A kind with no
    // controls reads as an empty set.
    std::map<ControlKind, std::set<int>> kinds;
    for (const ControlTemplate& c : template102().controls)
        if (c.id != IDC_STATIC)
            kinds[c.kind].insert(c.id);
    EXPECT_EQ(kinds[ControlKind::PushButton],
              (std::set<int>{1001, 1002, 1006, 1007, 1008, 1020, 1024}));
    EXPECT_EQ(kinds[ControlKind::Edit], (std::set<int>{1015, 1016, 1022}));
    EXPECT_EQ(kinds[ControlKind::DropDownList], (std::set<int>{1017, 1019}));
    EXPECT_EQ(kinds[ControlKind::RadioButton], (std::set<int>{1013, 1014, 1025, 1026}));
    EXPECT_EQ(kinds[ControlKind::GroupBox], (std::set<int>{1011, 1012, 1021}));
    EXPECT_EQ(kinds[ControlKind::StaticText], (std::set<int>{1005, 1018, 1027, 1031}));
    EXPECT_EQ(kinds[ControlKind::BlackFrame], (std::set<int>{1029}));
    EXPECT_EQ(kinds[ControlKind::Bitmap], (std::set<int>{1028}));
    EXPECT_EQ(kinds[ControlKind::SerialControl], (std::set<int>{1003}));
    EXPECT_EQ(find(IDC_PORT_LED)->bitmapId, IDB_LED_OFF);
}

TEST(Template102, EditsAndListsAreNamedByTheirLabels)
{
    const std::map<int, std::string> expected = {
        {IDC_EDIT_COLS, "相素大小："}, {IDC_EDIT_ROWS, "相素大小："}, {IDC_EDIT_LINE_FLAG, "行起始数据标志位"},
        {IDC_COMBO_PORT, "系统搜索到可用的串口："}, {IDC_COMBO_BAUD, "选择波特率："},
    };
    // Only statics and group boxes supply labels. Equal texts collapse in the set, so a count of 1
    // below means the text is present, not that just one control shows it.
    std::set<std::string> labels;
    for (const ControlTemplate& c : template102().controls)
        if (c.kind == ControlKind::StaticText || c.kind == ControlKind::GroupBox)
            labels.insert(c.text);
    std::map<int, std::string> named;
    for (const ControlTemplate& c : template102().controls) {
        // A null accessibleName means the control has none. Since the whole map is compared at the
        // end, a name on a control not listed there fails too.
        if (c.accessibleName) {
            named[c.id] = c.accessibleName;
            EXPECT_EQ(labels.count(c.accessibleName), 1u) << c.id << ": a text on screen";
        }
    }
    EXPECT_EQ(named, expected);
}

TEST(Template102, TabStopsAndStates)
{
    // Ids are collected without skipping the statics, so a flag set on any unnamed one would add
    // -1 to its set and fail the comparison.
    std::set<int> tabStops, disabled, centred;
    for (const ControlTemplate& c : template102().controls) {
        if (c.style & varnock::platform::StyleTabStop)
            tabStops.insert(c.id);
        if (c.style & varnock::platform::StyleDisabled)
            disabled.insert(c.id);
        if (c.style & varnock::platform::StyleAlignCentre)
            centred.insert(c.id);
    }
    // Buttons, edits, lists and the serial control's site; no radio button.
    EXPECT_EQ(tabStops, (std::set<int>{1001, 1002, 1003, 1006, 1007, 1008, 1015, 1016, 1017, 1019, 1020,
                                       1022, 1024}));
    EXPECT_EQ(disabled, std::set<int>{IDC_EDIT_LINE_FLAG});
    EXPECT_EQ(centred, std::set<int>{IDC_PORT_STATUS});
}

TEST(Template102, GroupFlagsMakeTheTwoRadioPairs)
{
    // A group runs from a control that starts one to the next that does.
    std::vector<std::vector<int>> radioGroups;
    bool inGroup = false;
    for (const ControlTemplate& c : template102().controls) {
        // The flag is tested before the kind, so a radio button that itself starts a group lands
        // in the new group, not the previous one.
        if (c.style & varnock::platform::StyleGroup) {
            radioGroups.emplace_back();
            inGroup = true;
        }
        if (c.kind == ControlKind::RadioButton) {
            // Calling back() on an empty vector is undefined, so a radio ahead of the first group
            // has to end the test.
            ASSERT_TRUE(inGroup) << "radio " << c.id << " before any group";
            radioGroups.back().push_back(c.id);
        }
    }
    // Groups without radio buttons are dropped. If 1014 also started a group, the result would be
    // {1013}, {1014}, {1025, 1026} and the comparison would fail.
    std::vector<std::vector<int>> pairs;
    for (const auto& g : radioGroups)
        if (!g.empty())
            pairs.push_back(g);
    EXPECT_EQ(pairs, (std::vector<std::vector<int>>{{1013, 1014}, {1025, 1026}}));
}

TEST(Template102, ControlsLieWhereTheLayoutPutsThem)
{
    const auto& t = template102();
    const Rect dialog{0, 0, t.width, t.height};
    for (const ControlTemplate& c : t.controls)
        EXPECT_TRUE(contains(dialog, rectOf(c))) << c.id << " " << c.text;

    // Group boxes and what they frame; the lists are left out as their height
    // includes the dropped-down part.
    const auto groupAt = [&](int x, int y) {
        // Matching on the corner reaches group boxes that have only the shared IDC_STATIC id,
        // which find cannot tell apart.
        for (const ControlTemplate& c : t.controls)
            if (c.kind == ControlKind::GroupBox && c.x == x && c.y == y)
                return rectOf(c);
        // The ASSERT macros need a function returning void, so this records the failure and goes
        // on with an all-zero rectangle.
        ADD_FAILURE() << "no group box at " << x << "," << y;
        return Rect{};
    };
    struct Case {
        Rect group;
        std::vector<int> ids;
    };
    const Case cases[] = {
        {rectOf(*find(IDC_GRP_TYPE)), {1013, 1014}},
        {rectOf(*find(IDC_GRP_PIXELS)), {1015, 1016}},
        {rectOf(*find(IDC_GRP_PROTOCOL)), {1025, 1026, 1022}},
        {groupAt(19, 14), {1012, 1011, 1021, 1024}},
        {groupAt(20, 213), {1018, 1020}},
        {rectOf(*find(IDC_PICTURE)), {1003}},
    };
    for (const Case& c : cases)
        for (int id : c.ids)
            EXPECT_TRUE(contains(c.group, rectOf(*find(id)))) << id;

    // The left column spans x 17 to 146; the right side starts at the lamp.
    for (const ControlTemplate& c : t.controls) {
        // 150 lies in the gap between the columns, so the left edge alone picks the side. A
        // control at x 140 with width 20 ends at 160 and fails the left bound; one at x 152 fails
        // the right.
        if (c.x < 150)
            EXPECT_TRUE(c.x >= 17 && c.x + c.width <= 146) << c.id << " " << c.text;
        else
            EXPECT_GE(c.x, 159) << c.id;
    }
}

TEST(Template102, PortListReceivesFourEntries)
{
    const auto& init = template102().initData;
    // Has to stop on a wrong size, as the lines below index the first element.
    ASSERT_EQ(init.size(), 1u);
    EXPECT_EQ(init[0].id, IDC_COMBO_PORT);
    // Copying into strings makes the comparison go by characters, in list order.
    const std::vector<std::string> entries(init[0].entries.begin(), init[0].entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"com1", "com2", "com3", "com4"}));
}
