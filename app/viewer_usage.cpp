/*
 * Builds the version, help and usage texts as whole strings that the caller prints unchanged.
 * Sentences pass through translated(), while the product name, the version and the manual note are
 * joined in as they are. An application object and the language's translator have to be in place
 * before the help or usage is built, or the source wording comes out.
 */
#include "app/viewer_usage.h"

#include "app/manual_note.h"
#include "resources/version.h"

#include <QCoreApplication>

namespace varnock::app {

namespace {

// The help's texts in the chosen language; each option's line is a text of its own.
std::string translated(const char* text)
{
    // The context must be the one given in each QT_TRANSLATE_NOOP, which only marks a literal for
    // extraction. A pair of context and text that no translator knows comes back as the source
    // text, with no error.
    return QCoreApplication::translate("varnock::app::ViewerUsage", text).toStdString();
}

}  // namespace

std::string viewerVersionText()
{
    // Starting from a std::string makes each + join text instead of moving a pointer.
    return std::string(varnock::resources::kProductName) + ' ' + varnock::resources::kProductVersion + '\n';
}

std::string viewerHelpText()
{
    // Each literal is also its lookup key, so changing one here means changing its translation
    // too. The piece after the version starts with a space because it continues that sentence.
    return translated(QT_TRANSLATE_NOOP("varnock::app::ViewerUsage", "Usage: varnock [--language zh|en] [--rggb] [Qt options]\n"
              "       varnock --help | --version\n"))
        + "\n" + varnock::resources::kProductName + ' ' + varnock::resources::kProductVersion
        + translated(QT_TRANSLATE_NOOP("varnock::app::ViewerUsage", " shows the raw grey image frames that a device, such as a camera\n"
             "sensor on a microcontroller, sends over a serial port: every byte is one\n"
             "pixel, 0 black to 255 white, M x N pixels a frame. In its window you\n"
             "describe the frame, pick the port (COM1 to COM15; varnock-ports lists them)\n"
             "and the rate, and watch the picture; it saves the picture as a BMP file.\n"))
        + manualNote() + "\n\n"
        + translated(QT_TRANSLATE_NOOP("varnock::app::ViewerUsage", "  -h, --help        this text\n"))
        + translated(QT_TRANSLATE_NOOP("varnock::app::ViewerUsage", "  --version         the product name and version\n"))
        + translated(QT_TRANSLATE_NOOP("varnock::app::ViewerUsage", "  --language zh|en  the window's language: Chinese (zh, the default) or\n"
             "                    English (en), whatever the system's locale\n"))
        + translated(QT_TRANSLATE_NOOP("varnock::app::ViewerUsage", "  --rggb            offer the RGGB colour image type: with it chosen, each\n"
             "                    frame is drawn as an RGGB mosaic, demosaiced into colour\n"))
        + translated(QT_TRANSLATE_NOOP("varnock::app::ViewerUsage", "Qt's own options go to Qt, for example -platform NAME, -display NAME,\n"
             "-style NAME or -reverse.\n"));
}

std::string viewerUsageText()
{
    return translated(QT_TRANSLATE_NOOP("varnock::app::ViewerUsage", "Usage: varnock [--help | --version] [--language zh|en] [--rggb] [Qt options]\n"
              "Try 'varnock --help' for more.\n"));
}

}  // namespace varnock::app
