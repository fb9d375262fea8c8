// Where the word moves stop (Ctrl+Left and Ctrl+Right, and the deletes by
// words), as in Qt's own text widgets, which take them from QTextLayout:
// past a run of letters or of signs such as "->", then past the spaces
// after it. The memo and the input box give these a piece of text near the
// caret.
#pragma once

#include <QString>

// The stop after `at` in `text`, or text.size().
qsizetype NextWordStop(const QString& text, qsizetype at);
// The stop before `at` in `text`, or 0.
qsizetype PreviousWordStop(const QString& text, qsizetype at);
