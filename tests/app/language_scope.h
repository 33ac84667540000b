#pragma once
// Puts the application in a language for a test's lifetime and back in
// Chinese, the default, afterwards.
#include "app/window_language.h"

#include <QString>

#include <gtest/gtest.h>

class LanguageScope {
public:
    explicit LanguageScope(varnock::core::ViewerLanguage language)
    {
        EXPECT_EQ(varnock::app::installLanguage(language), QString());
    }
    ~LanguageScope() { varnock::app::installLanguage(varnock::core::ViewerLanguage::Chinese); }
    LanguageScope(const LanguageScope&) = delete;
    LanguageScope& operator=(const LanguageScope&) = delete;
};

// Whether text holds a Chinese character: a text the translation missed.
inline bool hasHan(const QString& text)
{
    for (const QChar c : text) {
        if (c.script() == QChar::Script_Han)
            return true;
    }
    return false;
}
