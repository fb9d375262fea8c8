// What a screen reader is to say without the focus moving: a built listing's
// size, a played step's words. Each window has one hidden announcer, which
// assistive tools see as a notification; each text said shows it to them
// anew, which Orca speaks whatever has the focus.
#pragma once

#include <QString>
#include <QWidget>

class Announcer : public QWidget {
  Q_OBJECT

 public:
  explicit Announcer(QWidget* window);

  // The text said last, empty before the first.
  QString text() const { return text_; }
  // Says `text` (a repeat says it again); an empty text says nothing.
  void Say(const QString& text);

  // The announcer of `widget`'s window, made on first use.
  static Announcer* Of(QWidget* widget);

 signals:
  // A text was said.
  void said(const QString& text);

 private:
  QString text_;
};

// Has a screen reader say `text` on behalf of `widget`'s window.
void Announce(QWidget* widget, const QString& text);
