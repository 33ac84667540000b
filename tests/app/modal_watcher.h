#pragma once
// Runs while a real modal box or file chooser is open: reads it through a
// function, then closes it as a user would. For the tests that check what
// Qt's own boxes show rather than what the recording prompter was asked.
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>

#include <functional>

class ModalWatcher {
public:
    explicit ModalWatcher(std::function<void(QWidget*)> look)
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this, look] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible()
                || !(qobject_cast<QMessageBox*>(modal) || qobject_cast<QFileDialog*>(modal)))
                return;
            m_timer.stop();
            look(modal);
            ++seen;
            static_cast<QDialog*>(modal)->reject();
        });
        m_timer.start();
    }
    // How many boxes it has read and closed.
    int seen = 0;

private:
    QTimer m_timer;
};
