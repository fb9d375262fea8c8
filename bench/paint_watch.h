// For the benchmarks of the shown window: notes when a widget, or any widget
// inside it, has painted, and how many paints there were.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <QWidget>

class PaintWatch : public QObject {
 public:
  explicit PaintWatch(QWidget* widget) {
    widget->installEventFilter(this);
    for (QWidget* child : widget->findChildren<QWidget*>()) child->installEventFilter(this);
  }
  void Reset() {
    painted_ = false;
    paints_ = 0;
  }
  // Paints since the watch began or was last reset.
  int Paints() const { return paints_; }
  // Runs the event loop until the next paint is over.
  void WaitForPaint() {
    while (!painted_) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents();  // the paint's flush
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      painted_ = true;
      ++paints_;
    }
    return false;
  }

 private:
  bool painted_ = false;
  int paints_ = 0;
};
