#pragma once
// A lock file on a device as another program writes it (a dialer, a terminal
// program, another Qt program), in the folder and under the name QSerialPort
// uses for that device. Removed again when the object goes.
#include <QByteArray>
#include <QString>

namespace varnock::driver {

class ForeignLock {
public:
    ForeignLock(const QString& devicePath, const QByteArray& content);
    ~ForeignLock();
    ForeignLock(const ForeignLock&) = delete;
    ForeignLock& operator=(const ForeignLock&) = delete;

    bool isValid() const { return m_written; }
    QString path() const { return m_path; }
    // The file's bytes now; empty when it is gone.
    QByteArray content() const;
    bool exists() const;

    // The three forms: QLockFile's text, and the HDB text and binary forms.
    static QByteArray qtText(qint64 pid);
    static QByteArray hdbText(qint64 pid);
    static QByteArray hdbBinary(qint32 pid);

private:
    QString m_path;
    bool m_written = false;
};

}  // namespace varnock::driver
