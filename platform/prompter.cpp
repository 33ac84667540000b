/*
 * Routes modal questions to an installed prompter or, with none set, to one built on Qt's own
 * dialogs. Both calls of the Qt one block in exec() until the user answers.
 */
#include "platform/prompter.h"

#include <QFileDialog>
#include <QMessageBox>

namespace varnock::platform {

namespace {

Prompter* g_installed = nullptr;

}  // namespace

void QtPrompter::showMessage(QWidget* parent, const QString& text, const QString& caption)
{
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, parent);
    box.exec();
}

QString QtPrompter::chooseOpenFile(QWidget* parent, const OpenFileRequest& request)
{
    QFileDialog dialog(parent, request.title);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Set before the name is preselected and the dialog runs.
    dialog.setNameFilters(request.filters);
    // Windows matches "*.BMP" against "x.bmp" too; keep that meaning here.
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
    if (!request.initialName.isEmpty())
        dialog.selectFile(request.initialName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

Prompter& prompter()
{
    // Built on the first call and kept; the choice below is made anew on each call, so a
    // replacement works from the next prompter() on.
    static QtPrompter qtPrompter;
    return g_installed ? *g_installed : qtPrompter;
}

void setPrompter(Prompter* replacement)
{
    // The pointer must stay valid until another, or nullptr, is set.
    g_installed = replacement;
}

}  // namespace varnock::platform
