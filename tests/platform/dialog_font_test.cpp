// The font template 102 is drawn with where its own (SimSun) is not
// installed: the platform's fallback, which this system has and which shows
// every text of the template, sized so that its characters take no more room
// than the template font's.
#include "platform/dialog_font.h"
#include "platform/fallback_font.h"
#include "resources/template102.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QList>
#include <QString>
#include <QStringList>

namespace {

using varnock::platform::DialogTemplate;

// Every character the template shows: captions, labels, list entries.
QString templateTexts(const DialogTemplate& t)
{
    QString all = QString::fromUtf8(t.caption);
    for (const auto& control : t.controls)
        all += QString::fromUtf8(control.text);
    for (const auto& list : t.initData) {
        for (const char* entry : list.entries)
            all += QString::fromUtf8(entry);
    }
    return all;
}

TEST(DialogFont, TheFallbackIsInstalledAndShowsEveryTemplateText)
{
    const QString fallback = QString::fromUtf8(varnock::platform::fallbackDialogFontFamily());
    ASSERT_TRUE(QFontDatabase::hasFamily(fallback)) << fallback.toStdString();
    const QFont font(fallback);
    EXPECT_EQ(QFontInfo(font).family(), fallback);
    const QFontMetrics metrics(font);
    for (const uint c : templateTexts(varnock::resources::template102()).toUcs4()) {
        if (c > ' ') {
            EXPECT_TRUE(metrics.inFontUcs4(c)) << "U+" << std::hex << c;
        }
    }
}

// With the template's font missing the layout keeps its base units (6 x 12
// at 96 dpi, 9 x 18 at 144), and the fallback's cell fits into them.
TEST(DialogFont, WithoutTheTemplateFontTheFallbackFitsTheTemplatesCell)
{
    DialogTemplate missing = varnock::resources::template102();
    missing.fontFamily = "No Such Font Family";
    const QString fallback = QString::fromUtf8(varnock::platform::fallbackDialogFontFamily());
    for (const qreal dpi : {96.0, 144.0}) {
        SCOPED_TRACE(dpi);
        const auto chosen = varnock::platform::templateDialogFont(missing, dpi, dpi);
        EXPECT_EQ(chosen.font.families(), (QStringList{QStringLiteral("No Such Font Family"), fallback}));
        EXPECT_EQ(chosen.units, varnock::platform::DialogUnits(qRound(6 * dpi / 96), qRound(12 * dpi / 96)));
        const auto cell = varnock::platform::DialogUnits::measured(chosen.font);
        EXPECT_LE(cell.baseX(), chosen.units.baseX());
        EXPECT_LE(cell.baseY(), chosen.units.baseY());
    }
}

}  // namespace
