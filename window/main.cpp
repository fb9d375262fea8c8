#include <QApplication>

#include "window/Unit1.h"
#include "window/accessible_factory.h"
#include "window/command_line.h"
#include "window/missing_faces.h"
#include "window/qt_translations.h"

int main(int argc, char* argv[]) {
  if (const auto status = AnswerInfoOption(argc, argv)) return *status;
  const auto application = OpenDisplay(argc, argv);
  if (!NoArgumentsLeft(argc, argv)) return kExitUsage;
  // The window's class under X11, which the menu entry's StartupWMClass
  // names, whatever name the program was started under.
  QCoreApplication::setApplicationName("lab7");
  // Lets the desktop match the window to its menu entry and icon.
  QGuiApplication::setDesktopFileName("io.github.lab7.lab7");
  const auto qt_texts = InstallQtTranslations(QLocale());
  SubstituteMissingFaces();
  InstallAccessibleFactory();
  TForm1 Form1;
  Form1.show();
  return QApplication::exec();
}
