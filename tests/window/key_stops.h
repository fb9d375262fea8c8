// For the tests that compare the window's text boxes with Qt's own.
#pragma once

#include <QList>
#include <QWidget>
#include <QtTest>
#include <functional>

// Where `key` takes the caret, given by `position`, pressed until the caret
// stays put.
inline QList<qint64> KeyStops(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers,
                              const std::function<qint64()>& position) {
  QList<qint64> stops;
  for (int i = 0; i < 1000; ++i) {
    QTest::keyClick(widget, key, modifiers);
    const qint64 at = position();
    if (!stops.isEmpty() && stops.back() == at) break;
    stops << at;
  }
  return stops;
}
