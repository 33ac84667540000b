/*
 * Registers itself as the prompter for its lifetime, records each message and answers file
 * requests with an empty name.
 */
#include "quiet_prompter.h"

QuietPrompter::QuietPrompter()
{
    platform::setPrompter(this);
}

QuietPrompter::~QuietPrompter()
{
    platform::setPrompter(nullptr);
}

void QuietPrompter::showMessage(QWidget*, const QString& text, const QString& caption)
{
    messages.append({caption, text});
}

QString QuietPrompter::chooseOpenFile(QWidget*, const platform::OpenFileRequest&)
{
    return QString();
}
