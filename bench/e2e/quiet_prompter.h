#pragma once
// Answers every box at once and keeps what it was told: a run that is not
// watched must never wait for a click.
#include "prompter.h"

#include <QList>
#include <QPair>
#include <QString>

class QuietPrompter : public platform::Prompter {
public:
    QuietPrompter();
    ~QuietPrompter() override;
    QuietPrompter(const QuietPrompter&) = delete;
    QuietPrompter& operator=(const QuietPrompter&) = delete;

    void showMessage(QWidget* parent, const QString& text, const QString& caption) override;
    QString chooseOpenFile(QWidget* parent, const platform::OpenFileRequest& request) override;

    // (caption, text) of every box, oldest first.
    QList<QPair<QString, QString>> messages;
};
