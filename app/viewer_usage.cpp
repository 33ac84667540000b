#include "app/viewer_usage.h"

#include "app/manual_note.h"
#include "resources/version.h"

namespace varnock::app {

std::string viewerVersionText()
{
    return std::string(varnock::resources::kProductName) + ' ' + varnock::resources::kProductVersion + '\n';
}

std::string viewerHelpText()
{
    return "Usage: varnock [Qt options]\n"
           "       varnock --help | --version\n"
           "\n"
        + std::string(varnock::resources::kProductName) + ' ' + varnock::resources::kProductVersion
        + " shows the raw grey image frames that a device, such as a camera\n"
          "sensor on a microcontroller, sends over a serial port: every byte is one\n"
          "pixel, 0 black to 255 white, M x N pixels a frame. In its window you\n"
          "describe the frame, pick the port (COM1 to COM15; varnock-ports lists them)\n"
          "and the rate, and watch the picture; it saves the picture as a BMP file.\n"
        + manualNote() + "\n"
          "\n"
          "  -h, --help     this text\n"
          "  --version      the product name and version\n"
          "Qt's own options go to Qt, for example -platform NAME, -display NAME,\n"
          "-style NAME or -reverse.\n";
}

std::string viewerUsageText()
{
    return "Usage: varnock [--help | --version] [Qt options]\n"
           "Try 'varnock --help' for more.\n";
}

}  // namespace varnock::app
