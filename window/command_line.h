// What lab7 makes of its command line. Qt takes its own options (-platform,
// -stylesheet, ...); lab7 adds --help and --version, answered without a
// display, and says in its own words when no display can be opened.
#pragma once

#include <QApplication>
#include <memory>
#include <optional>

// Prints the help for --help or -h, or the version for --version, on
// standard output and returns the exit status; nothing when neither is
// asked for.
std::optional<int> AnswerInfoOption(int argc, char* argv[]);

// Makes the application, which takes Qt's options out of argc and argv.
// Where no display can be opened, says so on standard error with what Qt
// said and the DISPLAY and WAYLAND_DISPLAY it tried, and ends the program
// with status 1.
std::unique_ptr<QApplication> OpenDisplay(int& argc, char* argv[]);

// True when Qt left nothing but the program's name in argv; otherwise names
// the first argument left on standard error.
bool NoArgumentsLeft(int argc, char* argv[]);

// The exit status for a window closed as usual (or --help or --version
// answered), for a display that cannot be opened, and for an argument lab7
// does not take.
inline constexpr int kExitOk = 0;
inline constexpr int kExitNoDisplay = 1;
inline constexpr int kExitUsage = 2;
