// Qt's own texts (such as a message box's buttons) in the user's language.
#pragma once

#include <QKeySequence>
#include <QLocale>
#include <QString>
#include <QTranslator>
#include <memory>

// Loads and installs Qt's translations for `locale` where they are installed;
// returns the translator, which must outlive its use, or nullptr.
std::unique_ptr<QTranslator> InstallQtTranslations(const QLocale& locale);

// A context menu entry in Qt's own words from `context` ("QLineEdit",
// "QWidgetTextControl"), with the shortcut as Qt's own menus show it.
QString QtMenuText(const char* context, const char* text, QKeySequence::StandardKey key);
