// Qt's own texts (such as a message box's buttons) in the user's language.
#pragma once

#include <QLocale>
#include <QTranslator>
#include <memory>

// Loads and installs Qt's translations for `locale` where they are installed;
// returns the translator, which must outlive its use, or nullptr.
std::unique_ptr<QTranslator> InstallQtTranslations(const QLocale& locale);
