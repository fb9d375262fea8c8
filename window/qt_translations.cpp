/*
 * Loads Qt's own message catalogue for a locale, and looks up menu captions through the
 * translators installed in the application.
 */
#include "window/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>

std::unique_ptr<QTranslator> InstallQtTranslations(const QLocale& locale) {
  auto translator = std::make_unique<QTranslator>();
  if (!translator->load(locale, "qtbase", "_",
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
      !QCoreApplication::installTranslator(translator.get())) {
    // Leaving here destroys the translator, so a failed load leaves nothing installed.
    return nullptr;
  }
  return translator;
}

QString QtMenuText(const char* context, const char* text, QKeySequence::StandardKey key) {
  QString shown = QCoreApplication::translate(context, text);
  const QString shortcut = QKeySequence(key).toString(QKeySequence::NativeText);
  if (!shortcut.isEmpty() &&
      !QCoreApplication::testAttribute(Qt::AA_DontShowShortcutsInContextMenus)) {
    // Qt menus show what follows a tab in the shortcut column.
    shown += '\t' + shortcut;
  }
  return shown;
}
