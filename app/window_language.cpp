#include "app/window_language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace varnock::app {

namespace {

// Installed for the rest of the run, or until the next call replaces them.
std::unique_ptr<QTranslator> g_program;
std::unique_ptr<QTranslator> g_qt;

void replace(std::unique_ptr<QTranslator>& slot, std::unique_ptr<QTranslator> translator)
{
    if (slot)
        QCoreApplication::removeTranslator(slot.get());
    slot = std::move(translator);
    if (slot)
        QCoreApplication::installTranslator(slot.get());
}

// Beside the program first (the Windows packages ship the file there), then
// the Qt installation's own folder (Debian's Qt translations).
std::unique_ptr<QTranslator> loadQtTranslation(const QString& name)
{
    auto translator = std::make_unique<QTranslator>();
    for (const QString& folder : {QCoreApplication::applicationDirPath() + QStringLiteral("/translations"),
                                  QLibraryInfo::path(QLibraryInfo::TranslationsPath)}) {
        if (translator->load(name, folder))
            return translator;
    }
    return nullptr;
}

// The file of Qt's own texts the language needs, without ".qm".
QString qtTranslationName(varnock::core::ViewerLanguage language)
{
    return language == varnock::core::ViewerLanguage::English ? QStringLiteral("qtbase_en")
                                                              : QStringLiteral("qtbase_zh_CN");
}

}  // namespace

QString installLanguage(varnock::core::ViewerLanguage language)
{
    replace(g_qt, loadQtTranslation(qtTranslationName(language)));
    // The Chinese texts are the source texts: no translator.
    if (language == varnock::core::ViewerLanguage::Chinese) {
        replace(g_program, nullptr);
        return QString();
    }
    auto program = std::make_unique<QTranslator>();
    const QString file = QStringLiteral(":/i18n/varnock_en.qm");
    if (!program->load(file))
        return QStringLiteral("cannot load the English texts (%1)").arg(file);
    replace(g_program, std::move(program));
    return QString();
}

}  // namespace varnock::app
