#pragma once
// The viewer's command line, read before QApplication exists: --help and
// --version answer without a display, and a mistyped option is refused
// instead of being ignored.
#include <string>
#include <vector>

namespace varnock::core {

enum class ViewerAction { Run, Help, Version, Usage };

// The language of the window and of --help: Chinese unless asked, whatever
// the system's locale.
enum class ViewerLanguage { Chinese, English };

struct ViewerCommand {
    ViewerAction action = ViewerAction::Run;
    std::string error;  // for Usage: what is wrong, without the program name
    // The values of -platform and -display, the last ones given; empty without.
    std::string platform;
    std::string display;
    // --language zh|en (also --language=VALUE), the last one given.
    ViewerLanguage language = ViewerLanguage::Chinese;
    // --rggb: offer the colour image type, an RGGB mosaic.
    bool rggb = false;
};

// args excludes the program name. Qt's own options, the ones QApplication
// takes off the command line (-platform NAME, -display NAME, -style NAME,
// -style=NAME, ...; also with two dashes), are accepted and left to Qt.
// --help (-h) wins over everything else; then a mistake; then --version.
// The language is read whichever of them wins, so the help comes in it.
ViewerCommand parseViewerArgs(const std::vector<std::string>& args);

}  // namespace varnock::core
