/*
 * Toggles a caret every half flash time while focused; Restart begins with it shown.
 */
#include "window/caret_blink.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <QTimerEvent>

void CaretBlink::Restart(bool focused) {
  shown_ = focused;
  const int flash = QGuiApplication::styleHints()->cursorFlashTime();
  if (focused && flash > 0) {
    timer_.start(flash / 2, owner_);
  } else {
    // A flash time of 0 leaves a focused caret steadily lit.
    timer_.stop();
  }
}

bool CaretBlink::Take(QTimerEvent* event) {
  if (event->timerId() != timer_.timerId()) return false;
  shown_ = !shown_;
  return true;
}
