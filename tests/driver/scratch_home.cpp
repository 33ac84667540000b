#include "tests/driver/scratch_home.h"

#include <QDir>
#include <QFile>

#include <cstdlib>

namespace varnock::driver {

ScratchHome::ScratchHome() : m_dir(QDir::tempPath() + QStringLiteral("/varnock-run-XXXXXX"))
{
    if (!m_dir.isValid())
        return;
    const QDir root(m_dir.path());
    root.mkpath(QStringLiteral("config"));
    root.mkpath(QStringLiteral("runtime"));
    QFile::setPermissions(root.filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QByteArray home = m_dir.path().toLocal8Bit();
    setenv("HOME", home.constData(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").constData(), 1);
    setenv("XDG_RUNTIME_DIR", (home + "/runtime").constData(), 1);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

}  // namespace varnock::driver
