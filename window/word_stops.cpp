/*
 * Both functions answer at the text's ends themselves and otherwise ask a temporary QTextLayout
 * for the next or previous stop by words.
 */
#include "window/word_stops.h"

#include <QTextLayout>

qsizetype NextWordStop(const QString& text, qsizetype at) {
  if (at >= text.size()) return text.size();
  const QTextLayout layout(text);
  return layout.nextCursorPosition(static_cast<int>(at), QTextLayout::SkipWords);
}

qsizetype PreviousWordStop(const QString& text, qsizetype at) {
  if (at <= 0) return 0;
  const QTextLayout layout(text);
  return layout.previousCursorPosition(static_cast<int>(at), QTextLayout::SkipWords);
}
