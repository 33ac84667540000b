#pragma once
// A prompter that answers at once and remembers what it was asked, so tests
// can check every box's text and caption. Installed for its own lifetime.
#include "platform/prompter.h"

#include <QList>
#include <QStringList>

#include <functional>

namespace varnock::driver {

struct RecordedMessage {
    QString text;
    QString caption;
};

class RecordingPrompter : public varnock::platform::Prompter {
public:
    RecordingPrompter();
    ~RecordingPrompter() override;

    void showMessage(QWidget* parent, const QString& text, const QString& caption) override;
    QString chooseOpenFile(QWidget* parent, const varnock::platform::OpenFileRequest& request) override;

    QList<RecordedMessage> messages;
    QList<varnock::platform::OpenFileRequest> fileRequests;
    // Answers for the file chooser, used in order; empty means cancelled.
    QStringList fileAnswers;
    // Runs while a box is "open", as the nested loop of a real box would let
    // other events run in the middle of a handler.
    std::function<void()> whileOpen;

    QString lastText() const { return messages.isEmpty() ? QString() : messages.last().text; }
};

}  // namespace varnock::driver
