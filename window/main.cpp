#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "window/Unit1.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  // Qt's own texts (the message box's button) in the user's language.
  QTranslator qt_texts;
  if (qt_texts.load(QLocale(), "qtbase", "_",
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QApplication::installTranslator(&qt_texts);
  }
  TForm1 Form1;
  Form1.show();
  return QApplication::exec();
}
