/*
 * Takes the place of the platform's prompter while it lives: a request is recorded before
 * whileOpen runs, so the hook already sees it.
 */
#include "tests/driver/recording_prompter.h"

namespace varnock::driver {

RecordingPrompter::RecordingPrompter()
{
    varnock::platform::setPrompter(this);
}

RecordingPrompter::~RecordingPrompter()
{
    varnock::platform::setPrompter(nullptr);
}

void RecordingPrompter::showMessage(QWidget*, const QString& text, const QString& caption)
{
    messages.append({text, caption});
    if (whileOpen)
        whileOpen();
}

QString RecordingPrompter::chooseOpenFile(QWidget*, const varnock::platform::OpenFileRequest& request)
{
    fileRequests.append(request);
    if (whileOpen)
        whileOpen();
    // Taken after the hook, so whileOpen can still add the answer.
    return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
}

}  // namespace varnock::driver
