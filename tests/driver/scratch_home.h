#pragma once
// A temporary HOME and XDG folders for one run, so the ports folder and the
// pictures folder are the run's own, and the offscreen platform unless another
// one was asked for. Build it before the QApplication.
#include <QString>
#include <QTemporaryDir>

namespace varnock::driver {

class ScratchHome {
public:
    ScratchHome();

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

}  // namespace varnock::driver
