#include <QApplication>

#include "window/Unit1.h"
#include "window/qt_translations.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  const auto qt_texts = InstallQtTranslations(QLocale());
  TForm1 Form1;
  Form1.show();
  return QApplication::exec();
}
