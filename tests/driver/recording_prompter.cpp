#include "tests/driver/recording_prompter.h"

RecordingPrompter::RecordingPrompter()
{
    platform::setPrompter(this);
}

RecordingPrompter::~RecordingPrompter()
{
    platform::setPrompter(nullptr);
}

void RecordingPrompter::showMessage(QWidget*, const QString& text, const QString& caption)
{
    messages.append({text, caption});
    if (whileOpen)
        whileOpen();
}

QString RecordingPrompter::chooseOpenFile(QWidget*, const platform::OpenFileRequest& request)
{
    fileRequests.append(request);
    if (whileOpen)
        whileOpen();
    return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
}
