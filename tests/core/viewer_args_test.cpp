#include "core/viewer_args.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace varnock::core {
namespace {

TEST(ViewerArgs, Table)
{
    const struct {
        std::vector<std::string> args;
        ViewerAction action;
        std::string error;
    } cases[] = {
        {{}, ViewerAction::Run, ""},
        {{"--help"}, ViewerAction::Help, ""},
        {{"-h"}, ViewerAction::Help, ""},
        {{"--version"}, ViewerAction::Version, ""},
        {{"--version", "--version"}, ViewerAction::Version, ""},
        // Help wins over a mistake and over --version, wherever it stands.
        {{"--bogus", "--help"}, ViewerAction::Help, ""},
        {{"--version", "-h"}, ViewerAction::Help, ""},
        // --version with anything else that is wrong is a mistake.
        {{"--version", "extra"}, ViewerAction::Usage, "unexpected argument \"extra\""},
        {{"--bogus", "--version"}, ViewerAction::Usage, "unknown option \"--bogus\""},
        // Qt's options run the viewer; their values are Qt's, even when they look like ours.
        {{"-platform", "offscreen"}, ViewerAction::Run, ""},
        {{"--platform", "offscreen"}, ViewerAction::Run, ""},
        {{"-platform", "--help"}, ViewerAction::Run, ""},
        {{"-display", ":1", "-style", "fusion", "-reverse"}, ViewerAction::Run, ""},
        {{"-style=fusion"}, ViewerAction::Run, ""},
        {{"--stylesheet=/tmp/a.qss"}, ViewerAction::Run, ""},
        {{"-qwindowgeometry", "800x600+0+0", "-session", "abc", "-widgetcount"}, ViewerAction::Run, ""},
        {{"-platform", "offscreen", "--version"}, ViewerAction::Version, ""},
        // A value option at the end has nothing to take.
        {{"-platform"}, ViewerAction::Usage, "-platform wants a value"},
        {{"--style"}, ViewerAction::Usage, "--style wants a value"},
        // Only the style options take "=".
        {{"-platform=offscreen"}, ViewerAction::Usage, "unknown option \"-platform=offscreen\""},
        {{"-reverse=1"}, ViewerAction::Usage, "unknown option \"-reverse=1\""},
        {{"--help=1"}, ViewerAction::Usage, "unknown option \"--help=1\""},
        {{"-version"}, ViewerAction::Usage, "unknown option \"-version\""},
        {{"-v"}, ViewerAction::Usage, "unknown option \"-v\""},
        {{"---platform", "x"}, ViewerAction::Usage, "unknown option \"---platform\""},
        // Files and the like: the viewer opens nothing from its command line.
        {{"picture.bmp"}, ViewerAction::Usage, "unexpected argument \"picture.bmp\""},
        {{"-"}, ViewerAction::Usage, "unexpected argument \"-\""},
        {{""}, ViewerAction::Usage, "unexpected argument \"\""},
        // The first mistake is the one reported.
        {{"a", "--b"}, ViewerAction::Usage, "unexpected argument \"a\""},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const auto& a : c.args)
            shown += "[" + a + "]";
        const ViewerCommand got = parseViewerArgs(c.args);
        EXPECT_EQ(got.action, c.action) << shown;
        EXPECT_EQ(got.error, c.error) << shown;
    }
}

// The language is read whatever else wins, so --help comes in it; a value
// other than zh or en is a mistake like any other.
TEST(ViewerArgs, Language)
{
    const struct {
        std::vector<std::string> args;
        ViewerAction action;
        ViewerLanguage language;
        std::string error;
    } cases[] = {
        {{}, ViewerAction::Run, ViewerLanguage::Chinese, ""},
        {{"--language", "en"}, ViewerAction::Run, ViewerLanguage::English, ""},
        {{"--language=en"}, ViewerAction::Run, ViewerLanguage::English, ""},
        {{"--language", "zh"}, ViewerAction::Run, ViewerLanguage::Chinese, ""},
        {{"--language", "en", "--language", "zh"}, ViewerAction::Run, ViewerLanguage::Chinese, ""},
        {{"--help", "--language", "en"}, ViewerAction::Help, ViewerLanguage::English, ""},
        {{"--language=en", "-h"}, ViewerAction::Help, ViewerLanguage::English, ""},
        {{"--language", "en", "--version"}, ViewerAction::Version, ViewerLanguage::English, ""},
        {{"-platform", "offscreen", "--language", "en"}, ViewerAction::Run, ViewerLanguage::English, ""},
        {{"--language", "fr"}, ViewerAction::Usage, ViewerLanguage::Chinese, "unknown language \"fr\" (zh or en)"},
        {{"--language", "EN"}, ViewerAction::Usage, ViewerLanguage::Chinese, "unknown language \"EN\" (zh or en)"},
        {{"--language="}, ViewerAction::Usage, ViewerLanguage::Chinese, "unknown language \"\" (zh or en)"},
        {{"--language"}, ViewerAction::Usage, ViewerLanguage::Chinese, "--language wants a value"},
        {{"--language", "en", "extra"}, ViewerAction::Usage, ViewerLanguage::English, "unexpected argument \"extra\""},
        {{"-language", "en"}, ViewerAction::Usage, ViewerLanguage::Chinese, "unknown option \"-language\""},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const auto& a : c.args)
            shown += "[" + a + "]";
        const ViewerCommand got = parseViewerArgs(c.args);
        EXPECT_EQ(got.action, c.action) << shown;
        EXPECT_EQ(got.language, c.language) << shown;
        EXPECT_EQ(got.error, c.error) << shown;
    }
}

// --rggb offers the colour image type; it runs the viewer like no option,
// and help, version and mistakes win over it as over a run.
TEST(ViewerArgs, RggbOffersColour)
{
    const struct {
        std::vector<std::string> args;
        ViewerAction action;
        bool rggb;
    } cases[] = {
        {{}, ViewerAction::Run, false},
        {{"--rggb"}, ViewerAction::Run, true},
        {{"-platform", "offscreen", "--rggb"}, ViewerAction::Run, true},
        {{"-platform", "--rggb"}, ViewerAction::Run, false},  // Qt's value
        {{"--rggb", "--help"}, ViewerAction::Help, false},
        {{"--rggb", "--version"}, ViewerAction::Version, true},
        {{"--rggb", "--bogus"}, ViewerAction::Usage, false},
        {{"-rggb"}, ViewerAction::Usage, false},
        {{"--rggb=1"}, ViewerAction::Usage, false},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const auto& a : c.args)
            shown += "[" + a + "]";
        const ViewerCommand got = parseViewerArgs(c.args);
        EXPECT_EQ(got.action, c.action) << shown;
        if (got.action == ViewerAction::Run) {
            EXPECT_EQ(got.rggb, c.rggb) << shown;
        }
    }
}

}  // namespace
}  // namespace varnock::core
