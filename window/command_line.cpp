/*
 * Deals with the arguments on both sides of Qt's own parsing, and with a display that does not
 * open. AnswerInfoOption needs no application, so it can run first; OpenDisplay then lets Qt take
 * its options out of argv, and NoArgumentsLeft must come after it, or it would refuse those
 * options too. While the application is being made, Qt's messages collect in held_messages, to be
 * replayed on success or printed by ReportNoDisplay.
 */
#include "window/command_line.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr const char kUsage[] =
    "Usage: lab7 [QT-OPTION]...\n"
    "Opens the lab7 window: type a binary tree in bracket notation, such as\n"
    "(A(B()())(C()())), press «Построить дерево», and the memo lists the\n"
    "node names in symmetric order, then one line per leaf with the path\n"
    "from the root.\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "      --version  show the version and exit\n"
    "\n"
    "Qt's own options are taken as well, for example:\n"
    "  -platform NAME     the display to use: xcb (X11), wayland, offscreen\n"
    "  -stylesheet FILE   a Qt style sheet: the form's captions and boxes\n"
    "                     keep their colours, the message boxes follow it\n"
    "  -style NAME        the widget style, such as Fusion or Windows\n"
    "Anything else is refused.\n"
    "\n"
    "Exit status:\n"
    "  0  the window was closed\n"
    "  1  no display could be opened\n"
    "  2  an argument that lab7 does not take\n"
    "\n"
    "Report bugs as «Reporting a fault» in /usr/share/doc/lab7/README.md says\n"
    "(README.md in the source).\n";

constexpr const char kVersion[] =
    "lab7 " LAB7_VERSION "\n"
    "Copyright (C) 2026 The lab7 developers.\n"
    "License MIT: <https://opensource.org/license/mit>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

// What Qt says while the application is being made, held back until it is
// known whether the display opened.
struct HeldMessage {
  QtMsgType type;
  QByteArray category;
  QString text;
};
std::vector<HeldMessage> held_messages;
QtMessageHandler handler_before = nullptr;

// Keeps an unset variable apart from an empty one: "DISPLAY not set" against "DISPLAY=".
QString Described(const char* variable) {
  const char* value = std::getenv(variable);
  if (value == nullptr) return QString("%1 not set").arg(variable);
  return QString("%1=%2").arg(variable, QString::fromLocal8Bit(value));
}

[[noreturn]] void ReportNoDisplay(const QString& fatal) {
  QStringList said;
  for (const HeldMessage& m : held_messages) said << m.text;
  // Qt's last word suggests reinstalling, which cannot help; only its list
  // of the platforms there are is kept.
  for (const QString& line : fatal.split('\n')) {
    // With nothing held, the first line of the fatal text is kept whatever it says, so that some
    // reason is printed; after it, only the platform list passes.
    if (line.startsWith("Available platform plugins") || said.isEmpty()) said << line;
  }
  std::fprintf(stderr, "lab7: cannot open the display (%s, %s)\n",
               qPrintable(Described("DISPLAY")), qPrintable(Described("WAYLAND_DISPLAY")));
  for (const QString& line : said) {
    if (!line.isEmpty()) std::fprintf(stderr, "lab7: Qt said: %s\n", qPrintable(line));
  }
  std::fflush(stderr);
  // Ends at once, without destructors or exit handlers, since QApplication is still half made;
  // stderr is therefore flushed by hand above.
  std::_Exit(kExitNoDisplay);
}

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) ReportNoDisplay(text);
  // The category is copied to outlast this call; a null one becomes an empty array, which
  // OpenDisplay turns back into null.
  held_messages.push_back({type, QByteArray(context.category), text});
}

}  // namespace

std::optional<int> AnswerInfoOption(int argc, char* argv[]) {
  // Looks at every argument, so "lab7 foo --help" prints the help and returns 0; of two such
  // options the first wins.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kUsage, stdout);
      return kExitOk;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::fputs(kVersion, stdout);
      return kExitOk;
    }
  }
  return std::nullopt;
}

std::unique_ptr<QApplication> OpenDisplay(int& argc, char* argv[]) {
  handler_before = qInstallMessageHandler(HoldMessage);
  auto application = std::make_unique<QApplication>(argc, argv);
  // Must come before the replay: with HoldMessage still installed, the loop would append to the
  // vector it is walking.
  qInstallMessageHandler(handler_before);
  for (const HeldMessage& m : held_messages) {
    const QMessageLogContext context(nullptr, 0, nullptr,
                                     m.category.isEmpty() ? nullptr : m.category.constData());
    qt_message_output(m.type, context, m.text);
  }
  held_messages.clear();
  return application;
}

bool NoArgumentsLeft(int argc, char* argv[]) {
  if (argc <= 1) return true;
  // Names only the first leftover: "lab7 -platform xcb foo bar" complains of foo.
  std::fprintf(stderr,
               "lab7: unrecognized argument '%s'\n"
               "Try 'lab7 --help' for more information.\n",
               argv[1]);
  return false;
}
