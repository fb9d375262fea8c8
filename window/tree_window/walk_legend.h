// What each mark on the picture means, a row a mark: its sample, drawn in
// the mark's own colour and shape, and its words. A screen reader reads the
// same words, as the legend's description, and hears them when it is shown.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include "walk/legend.h"

class WalkLegend : public QWidget {
  Q_OBJECT

 public:
  // The marks, in the order the legend tells them (lab7::LegendMark's).
  enum Mark { kCur, kSelected, kStacked, kPath, kLitPath, kVisited, kVeiled, kStub };
  static constexpr int kMarkCount = lab7::kLegendMarkCount;

  explicit WalkLegend(QWidget* parent = nullptr);

  // Each mark's words, in the legend's order.
  static QStringList Words();
  // All of them as one text, for a screen reader.
  static QString SpokenText();
  // Paints the sample of `mark` inside `box`, as the picture draws it.
  static void PaintSample(QPainter& painter, Mark mark, const QRectF& box);
};
