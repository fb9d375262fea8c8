/*
 * Lays out a grid with a painted swatch and its words in each row. The row number serves both as
 * the Mark to paint and as the index into the words, so the enum and lab7::kLegendWords must keep
 * one order. PaintSample() takes its colours from the palette and its ring and path pens from
 * TreeView and WalkOverlay, so that a change there shows here too.
 */
#include "window/tree_window/walk_legend.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

#include "picture/palette.h"
#include "walk/legend.h"
#include "window/tree_window/palette_colour.h"
#include "window/tree_window/tree_view.h"
#include "window/tree_window/walk_overlay.h"

namespace {

constexpr int kSampleWidth = 30;
constexpr int kSampleHeight = 18;

}  // namespace

QStringList WalkLegend::Words() {
  QStringList words;
  for (const std::string_view w : lab7::kLegendWords) {
    // The size is passed along because a string_view need not end in a null.
    words << QString::fromUtf8(w.data(), static_cast<qsizetype>(w.size()));
  }
  return words;
}

QString WalkLegend::SpokenText() {
  return QStringLiteral("Легенда: ") + Words().join(QStringLiteral("; "));
}

// Draws about the centre of `box` and gives the painter back in the state it came in. In the
// legend's 30 by 18 box the node spans (8, 4) to (22, 14), and a ring, 3 wider on each side, (5,
// 1) to (25, 17): just inside.
void WalkLegend::PaintSample(QPainter& painter, Mark mark, const QRectF& box) {
  using namespace lab7::palette;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  const QPointF centre = box.center();
  const QRectF node(centre.x() - 7, centre.y() - 5, 14, 10);
  auto plain_node = [&](Rgb fill) {
    painter.setPen(QPen(PaletteColour(kEdge), 1));
    painter.setBrush(PaletteColour(fill));
    painter.drawEllipse(node);
  };
  auto ring = [&](const QPen& pen) {
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(node.adjusted(-3, -3, 3, 3), 6, 6);
  };
  switch (mark) {
    case kCur:
      plain_node(kNodeFill);
      ring(TreeView::RingPen(PaletteColour(kCurRing), TreeView::Ring::kCur));
      break;
    case kSelected:
      plain_node(kNodeFill);
      ring(TreeView::RingPen(PaletteColour(kSelectionRing), TreeView::Ring::kSelection));
      break;
    case kStacked:
      plain_node(kStackTint);
      break;
    case kPath:
      painter.setPen(WalkOverlay::PathPen());
      painter.drawLine(QPointF(box.left() + 2, box.bottom() - 2),
                       QPointF(box.right() - 2, box.top() + 2));
      break;
    case kLitPath:
      painter.setPen(QPen(PaletteColour(kLitFill), 3));
      // The line ends at the centre and is drawn first, so the filled node covers its end.
      painter.drawLine(QPointF(box.left() + 2, box.bottom() - 2), centre);
      plain_node(kLitFill);
      break;
    case kVisited: {
      // The mark above the node's left, as the picture puts it.
      const QRectF marked = node.translated(5, 3);
      painter.setPen(QPen(PaletteColour(kEdge), 1));
      painter.setBrush(PaletteColour(kNodeFill));
      painter.drawEllipse(marked);
      QFont bold = painter.font();
      bold.setBold(true);
      painter.setFont(bold);
      painter.setPen(PaletteColour(kVisitedMark));
      // The node was moved right and down to make room: in a 30 by 18 box its corner is at (13,
      // 7), and the dot is centred on (9, 3).
      painter.drawText(QRectF(marked.left() - 10, marked.top() - 10, 12, 12), Qt::AlignCenter,
                       QStringLiteral("•"));
      break;
    }
    case kVeiled:
      plain_node(kNodeFill);
      painter.setPen(Qt::NoPen);
      // The palette has a kVeil too; the qualified name takes the overlay's colour, the one the
      // picture is veiled with.
      painter.setBrush(WalkOverlay::kVeil);
      // A pixel wider than the node on each side, to cover its outline as well.
      painter.drawRect(node.adjusted(-1, -1, 1, 1));
      break;
    case kStub: {
      // As the picture draws a lone child's empty side.
      painter.setPen(QPen(PaletteColour(kEdge), 1));
      const QPointF top(box.left() + 8, box.top() + 3);
      const QPointF end(box.left() + 14, box.bottom() - 4);
      painter.drawLine(top, end);
      painter.drawLine(end - QPointF(3, 0), end + QPointF(3, 0));
      break;
    }
  }
  painter.restore();
}

WalkLegend::WalkLegend(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("WalkLegend"));
  setAccessibleName(QStringLiteral("Легенда рисунка"));
  setAccessibleDescription(SpokenText());
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(4, 2, 4, 2);
  grid->setHorizontalSpacing(4);
  grid->setVerticalSpacing(1);
  const QStringList words = Words();
  const qreal ratio = devicePixelRatioF();
  for (int i = 0; i < kMarkCount; ++i) {
    // Sized in device pixels: at a ratio of 2 it is 60 by 36. With the ratio set on it, the
    // painter still works in 30 by 18.
    QPixmap sample(QSize(kSampleWidth, kSampleHeight) * ratio);
    sample.setDevicePixelRatio(ratio);
    // On the window's own surround: the picture's green is the picture's.
    sample.fill(Qt::transparent);
    QPainter painter(&sample);
    PaintSample(painter, static_cast<Mark>(i), QRectF(0, 0, kSampleWidth, kSampleHeight));
    // Painting must end before the label takes the pixmap.
    painter.end();
    auto* swatch = new QLabel(this);
    swatch->setPixmap(sample);
    swatch->setFixedSize(kSampleWidth, kSampleHeight);
    auto* text = new QLabel(words[i], this);
    text->setTextFormat(Qt::PlainText);
    grid->addWidget(swatch, i, 0);
    grid->addWidget(text, i, 1);
  }
  // The empty row below takes the spare height, so the marks stay together at the top.
  grid->setRowStretch(kMarkCount, 1);
}
