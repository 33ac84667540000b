/*
 * Points HOME and the XDG variables of the whole process at a fresh temporary folder; if that
 * folder cannot be made, the environment stays as it was.
 */
#include "tests/driver/scratch_home.h"

#include <QDir>
#include <QFile>


namespace varnock::driver {

ScratchHome::ScratchHome() : m_dir(QDir::tempPath() + QStringLiteral("/varnock-run-XXXXXX"))
{
    if (!m_dir.isValid())
        return;
    const QDir root(m_dir.path());
    root.mkpath(QStringLiteral("config"));
    root.mkpath(QStringLiteral("runtime"));
    // The XDG rules want the runtime folder open to its owner alone, mode 0700.
    QFile::setPermissions(root.filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QByteArray home = m_dir.path().toLocal8Bit();
    qputenv("HOME", home);
    qputenv("XDG_CONFIG_HOME", home + "/config");
    qputenv("XDG_RUNTIME_DIR", home + "/runtime");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

}  // namespace varnock::driver
