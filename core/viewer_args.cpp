#include "core/viewer_args.h"

#include <optional>

namespace varnock::core {
namespace {

struct QtOption {
    const char* name;
    bool takesValue;
};

// What QGuiApplication, its X11 platform plugin and QApplication consume.
// -geometry, -title, -icon, -display and -name only count on X11; elsewhere
// Qt leaves them unused, which is harmless.
constexpr QtOption kQtOptions[] = {
    {"-platform", true},    {"-platformpluginpath", true}, {"-platformtheme", true}, {"-plugin", true},
    {"-qwindowgeometry", true}, {"-qwindowtitle", true},   {"-qwindowicon", true},   {"-geometry", true},
    {"-title", true},       {"-icon", true},               {"-display", true},       {"-name", true},
    {"-session", true},     {"-style", true},              {"-stylesheet", true},    {"-reverse", false},
    {"-widgetcount", false},
};

// Qt reads "--style" as "-style".
std::string singleDash(const std::string& arg)
{
    return arg.rfind("--", 0) == 0 ? arg.substr(1) : arg;
}

std::optional<QtOption> findQtOption(const std::string& arg)
{
    const std::string name = singleDash(arg);
    for (const QtOption& o : kQtOptions) {
        if (name == o.name)
            return o;
    }
    return std::nullopt;
}

// Only the style options take their value after '='.
bool isInlineStyle(const std::string& arg)
{
    const std::string name = singleDash(arg);
    return name.rfind("-style=", 0) == 0 || name.rfind("-stylesheet=", 0) == 0;
}

}  // namespace

ViewerCommand parseViewerArgs(const std::vector<std::string>& args)
{
    bool version = false;
    std::string error;
    ViewerCommand run;
    const auto fail = [&error](std::string text) {
        if (error.empty())
            error = std::move(text);
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h")
            return {ViewerAction::Help, {}, {}, {}};
        if (arg == "--version") {
            version = true;
        } else if (arg == "--rggb") {
            run.rggb = true;
        } else if (const auto qt = findQtOption(arg)) {
            if (!qt->takesValue)
                continue;
            if (i + 1 >= args.size()) {
                fail(arg + " wants a value");
            } else if (singleDash(arg) == "-platform") {
                run.platform = args[i + 1];
            } else if (singleDash(arg) == "-display") {
                run.display = args[i + 1];
            }
            ++i;  // the value is Qt's, whatever it looks like
        } else if (isInlineStyle(arg)) {
            continue;
        } else if (!arg.empty() && arg.front() == '-' && arg != "-") {
            fail("unknown option \"" + arg + "\"");
        } else {
            fail("unexpected argument \"" + arg + "\"");
        }
    }
    if (!error.empty())
        return {ViewerAction::Usage, error, {}, {}};
    run.action = version ? ViewerAction::Version : ViewerAction::Run;
    return run;
}

}  // namespace varnock::core
