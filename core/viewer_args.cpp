/*
 * Turns the argument list into one command in a single pass. An argument is tried as one of the
 * viewer's own options, then as one of Qt's, and otherwise counts as a mistake. The pass goes on
 * after a mistake, so later options still take effect. Which outcome wins is settled only after
 * the loop.
 */
#include "core/viewer_args.h"

#include <optional>

namespace varnock::core {
namespace {

// takesValue tells the parser that the next argument belongs to this option and must not be read
// as one of its own.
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
    // Only one dash goes: "---style" becomes "--style", which matches nothing in the table.
    return arg.rfind("--", 0) == 0 ? arg.substr(1) : arg;
}

std::optional<QtOption> findQtOption(const std::string& arg)
{
    const std::string name = singleDash(arg);
    for (const QtOption& o : kQtOptions) {
        // The whole name must match, so "-style=x" is not found here and is left to
        // isInlineStyle().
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

std::optional<ViewerLanguage> findLanguage(const std::string& value)
{
    // The match is exact: "EN" or an empty value is unknown.
    if (value == "zh")
        return ViewerLanguage::Chinese;
    if (value == "en")
        return ViewerLanguage::English;
    return std::nullopt;
}

}  // namespace

ViewerCommand parseViewerArgs(const std::vector<std::string>& args)
{
    bool version = false;
    bool help = false;
    std::string error;
    ViewerCommand run;
    const auto fail = [&error](std::string text) {
        // Only the first mistake is kept; later ones are dropped.
        if (error.empty())
            error = std::move(text);
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool inlineLanguage = arg.rfind("--language=", 0) == 0;
        if (arg == "--help" || arg == "-h") {
            help = true;
        } else if (arg == "--version") {
            version = true;
        } else if (arg == "--language" || inlineLanguage) {
            if (!inlineLanguage && i + 1 >= args.size()) {
                fail(arg + " wants a value");
                continue;
            }
            // 11 is the length of "--language=". In the two-argument form ++i consumes the value,
            // so "--language --help" reports an unknown language and does not ask for help.
            const std::string value = inlineLanguage ? arg.substr(11) : args[++i];
            if (const auto language = findLanguage(value))
                run.language = *language;
            else
                fail("unknown language \"" + value + "\" (zh or en)");
        } else if (arg == "--rggb") {
            run.rggb = true;
        } else if (const auto qt = findQtOption(arg)) {
            if (!qt->takesValue)
                continue;
            // When the value is missing, the step at the end of this branch merely moves i past
            // the end, and the loop stops.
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
            // A lone "-" and an empty argument are not options; they are reported below as
            // unexpected arguments.
            fail("unknown option \"" + arg + "\"");
        } else {
            fail("unexpected argument \"" + arg + "\"");
        }
    }
    // The order of these returns is the precedence: "--version --foo" gives Usage, and adding "-h"
    // gives Help with no error text.
    if (help) {
        run.action = ViewerAction::Help;
        return run;
    }
    if (!error.empty()) {
        run.action = ViewerAction::Usage;
        run.error = error;
        return run;
    }
    run.action = version ? ViewerAction::Version : ViewerAction::Run;
    return run;
}

}  // namespace varnock::core
