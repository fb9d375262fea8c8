// A text caret's blink at the desktop's flash time, while its widget has
// the focus; shared by the input box and the memo.
#pragma once

#include <QBasicTimer>

class QObject;
class QTimerEvent;

class CaretBlink {
 public:
  // Blinks through `owner`'s timer events.
  explicit CaretBlink(QObject* owner) : owner_(owner) {}

  // Shows the caret and blinks it anew when `focused`; hides it otherwise.
  void Restart(bool focused);
  // For the owner's timerEvent: true when `event` was the blink's, which
  // has then turned the caret on or off.
  bool Take(QTimerEvent* event);
  bool shown() const { return shown_; }

 private:
  QObject* owner_;
  QBasicTimer timer_;
  bool shown_ = false;
};
