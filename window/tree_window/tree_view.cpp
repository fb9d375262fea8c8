#include "window/tree_window/tree_view.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "text/cp1251.h"

namespace {

using lab7::kNoNode;

constexpr double kMaxUnitFit = 80;     // pixels a unit, fitting a small tree
constexpr double kMaxLevelFit = 64;    // pixels a level, fitting a shallow tree
constexpr double kMaxLevelPixels = 160; // pixels a level, at any zoom
constexpr double kMaxUnitPixels = 640;
constexpr double kMaxContent = 1e9;    // pixels across, within a scroll bar's int
constexpr double kMinZoom = 0.1;       // of the fitted size
constexpr double kZoomStep = 1.25;
constexpr double kDense = 3;           // pixels a unit below which nodes are sampled
constexpr double kEdgesFrom = 2;       // pixels a level from which edges are drawn
constexpr int kPanStep = 48;

}  // namespace

TreeView::TreeView(QWidget* parent) : QAbstractScrollArea(parent) {
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setCursor(Qt::OpenHandCursor);
  horizontalScrollBar()->setSingleStep(kPanStep);
  verticalScrollBar()->setSingleStep(kPanStep);
  // The form's colours: the memo's money green, black edges and text, cream
  // nodes as the input box, teal and money green as the title strip.
  background_ = QColor(192, 220, 192);
  edge_ = QColor(0, 0, 0);
  fill_ = QColor(255, 251, 240);
  text_ = QColor(0, 0, 0);
  lit_fill_ = QColor(0, 128, 128);
  lit_text_ = QColor(192, 220, 192);
  ring_ = QColor(166, 40, 40);
  face_ = font();
  face_widest_ = QFontMetricsF(face_).maxWidth();
  face_height_ = QFontMetricsF(face_).height();
}

TreeView::~TreeView() = default;

void TreeView::setLayout(const lab7::TreeLayout* layout) {
  layout_ = layout != nullptr && !layout->empty() ? layout : nullptr;
  longest_name_ = 0;
  if (layout_ != nullptr) {
    for (std::uint32_t r = 0; r < layout_->size(); ++r) {
      longest_name_ = std::max(longest_name_, layout_->node(r)->name.size());
    }
  }
  selected_ = kNoNode;
  lit_leaf_ = kNoNode;
  lit_.clear();
  fit();
  emit selectionChanged(selected_);
}

void TreeView::setKind(lab7::LayoutKind kind) {
  if (kind == kind_) return;
  kind_ = kind;
  fit();
  if (selected_ != kNoNode) setSelected(selected_, true);
}

double TreeView::levelPixels() const {
  // Zoomed in, levels grow apart no faster than nodes do: past the fitted
  // height at most a few units' width, so a wide tree's levels do not fly
  // apart while its nodes are still marks.
  constexpr double kLevelPerUnit = 2.5;
  return std::min({zoom_ * fit_level_, std::max(fit_level_, kLevelPerUnit * unitPixels()),
                   kMaxLevelPixels});
}

void TreeView::fit() {
  zoom_ = 1;
  if (layout_ != nullptr) {
    const QSize room = viewport()->size() - QSize(2 * kMargin, 2 * kMargin);
    const double width = std::max(layout_->width(kind_), 1.0);
    const double height = std::max<double>(layout_->levels() - 1, 1);
    // A small tree's unit is kMaxUnitFit, or wider where its longest name
    // needs it beside a neighbour's, as the room allows.
    const double names = std::min<double>(longest_name_, room.width()) *
                             QFontMetricsF(face_).averageCharWidth() + 12;
    fit_unit_ = std::min(std::max(room.width(), 16) / width, std::max(kMaxUnitFit, names));
    fit_level_ = std::min(std::max(room.height(), 16) / height, kMaxLevelFit);
  }
  UpdateBars();
  horizontalScrollBar()->setValue(
      (horizontalScrollBar()->minimum() + horizontalScrollBar()->maximum()) / 2);
  verticalScrollBar()->setValue(0);
  viewport()->update();
  emit zoomChanged();
}

void TreeView::UpdateBars() {
  const QSize room = viewport()->size();
  const QSizeF content = ContentSize();
  horizontalScrollBar()->setRange(0, std::max(0, int(std::ceil(content.width())) - room.width()));
  verticalScrollBar()->setRange(0, std::max(0, int(std::ceil(content.height())) - room.height()));
  horizontalScrollBar()->setPageStep(std::max(1, room.width()));
  verticalScrollBar()->setPageStep(std::max(1, room.height()));
}

QSizeF TreeView::ContentSize() const {
  if (layout_ == nullptr) return {2.0 * kMargin, 2.0 * kMargin};
  return {2 * kMargin + layout_->width(kind_) * unitPixels(),
          2 * kMargin + (layout_->levels() - 1) * levelPixels()};
}

QPointF TreeView::ContentOrigin() const {
  const QSizeF content = ContentSize();
  const QSize room = viewport()->size();
  const double x = content.width() < room.width() ? (room.width() - content.width()) / 2
                                                  : -horizontalScrollBar()->value();
  const double y = content.height() < room.height() ? (room.height() - content.height()) / 2
                                                    : -verticalScrollBar()->value();
  return {x, y};
}

QPointF TreeView::NodeCenter(std::uint32_t rank) const {
  return ContentOrigin() + QPointF(ContentX(XOf(rank)), ContentY(layout_->depth(rank)));
}

bool TreeView::NodeInSight(std::uint32_t rank) const {
  if (layout_ == nullptr || rank >= layout_->size()) return false;
  return QRectF(viewport()->rect()).contains(NodeCenter(rank));
}

void TreeView::ScrollTo(QPointF content, QPointF at) {
  horizontalScrollBar()->setValue(int(std::lround(content.x() - at.x())));
  verticalScrollBar()->setValue(int(std::lround(content.y() - at.y())));
}

void TreeView::zoomBy(double factor) { zoomBy(factor, QRectF(viewport()->rect()).center()); }

void TreeView::zoomBy(double factor, QPointF at) {
  if (layout_ == nullptr) return;
  const double width = std::max(layout_->width(kind_), 1.0);
  const double most = std::min(kMaxUnitPixels, kMaxContent / width) / fit_unit_;
  const double zoom = std::clamp(zoom_ * factor, kMinZoom, std::max(most, kMinZoom));
  if (zoom == zoom_) return;
  // The tree's point under `at` stays there.
  const QPointF content = at - ContentOrigin();
  const double x = (content.x() - kMargin) / unitPixels();
  const double depth = (content.y() - kMargin) / levelPixels();
  zoom_ = zoom;
  UpdateBars();
  ScrollTo({ContentX(x), ContentY(depth)}, at);
  viewport()->update();
  emit zoomChanged();
}

double TreeView::MarkRadius() const {
  return std::clamp(0.3 * std::min(unitPixels(), levelPixels()), 1.0, 7.0);
}

double TreeView::NameRoom(std::uint32_t rank) const {
  // The ranks of a level rise from left to right, in both layouts.
  const auto level = layout_->level(layout_->depth(rank));
  const auto at = std::lower_bound(level.begin(), level.end(), rank);
  // Alone on its level, a name still takes no more than the view's width.
  double room = viewport()->width() / 2.0;
  if (at != level.begin()) room = std::min(room, RoomBeside(rank, *(at - 1)));
  if (at + 1 != level.end()) room = std::min(room, RoomBeside(rank, *(at + 1)));
  return room;
}

double TreeView::RoomBeside(std::uint32_t rank, std::uint32_t neighbour) const {
  const double gap = std::abs(XOf(rank) - XOf(neighbour)) * unitPixels();
  // The neighbour's box is never wider than its characters at the face's
  // widest: beside a short name there is more than half the gap, and two
  // names never overlap, whichever of them is drawn. Nothing is measured.
  const double bound =
      static_cast<double>(layout_->node(neighbour)->name.size()) * face_widest_ / 2 + 4;
  return gap - std::min(gap / 2, std::max(bound, MarkRadius())) - 1;
}

bool TreeView::NameFits(std::uint32_t rank, QString& name, double& half_width) const {
  if (face_height_ + 6 > levelPixels()) return false;
  const double room = NameRoom(rank);
  // Every character takes a pixel at least: a name of more characters than
  // its room has pixels is neither converted nor measured, however long.
  if (static_cast<double>(layout_->node(rank)->name.size()) > 2 * room) return false;
  name = NameOf(rank);
  half_width = QFontMetricsF(face_).horizontalAdvance(name) / 2 + 4;
  return half_width <= room;
}

QString TreeView::NameOf(std::uint32_t rank) const {
  return QString::fromStdString(lab7::ToUtf8(layout_->node(rank)->name));
}

void TreeView::setSelected(std::uint32_t rank, bool reveal) {
  if (layout_ == nullptr || rank >= layout_->size()) rank = kNoNode;
  if (rank != selected_) {
    selected_ = rank;
    emit selectionChanged(rank);
  }
  if (rank != kNoNode && reveal && !NodeInSight(rank)) {
    ScrollTo(NodeCenter(rank) - ContentOrigin(), QRectF(viewport()->rect()).center());
  }
  viewport()->update();
}

void TreeView::setLitPath(std::uint32_t leaf) {
  if (layout_ == nullptr || leaf >= layout_->size()) leaf = kNoNode;
  lit_leaf_ = leaf;
  lit_.clear();
  if (leaf != kNoNode) {
    lit_.resize(std::size_t{layout_->depth(leaf)} + 1);
    for (std::uint32_t at = leaf; at != kNoNode; at = layout_->parent(at)) {
      lit_[layout_->depth(at)] = at;
    }
  }
  viewport()->update();
}

void TreeView::addOverlay(TreeViewOverlay* overlay) {
  overlays_.push_back(overlay);
  viewport()->update();
}

void TreeView::removeOverlay(TreeViewOverlay* overlay) {
  overlays_.erase(std::remove(overlays_.begin(), overlays_.end(), overlay), overlays_.end());
  viewport()->update();
}

std::uint32_t TreeView::NodeAt(QPointF point) const {
  if (layout_ == nullptr) return kNoNode;
  const QPointF content = point - ContentOrigin();
  const double depth = std::round((content.y() - kMargin) / levelPixels());
  if (depth < 0 || depth >= layout_->levels()) return kNoNode;
  const auto d = static_cast<std::uint32_t>(depth);
  const double x = (content.x() - kMargin) / unitPixels();
  const auto level = layout_->level(d);
  const std::size_t i = layout_->FirstAtOrRightOf(kind_, d, x);
  std::uint32_t best = kNoNode;
  double best_distance = 0;
  for (std::size_t j = i == 0 ? 0 : i - 1; j < std::min(i + 1, level.size()); ++j) {
    const QPointF at = NodeCenter(level[j]);
    double reach = std::max(MarkRadius() + 3, 6.0);
    double half_width;
    QString name;
    if (NameFits(level[j], name, half_width)) reach = std::max(reach, half_width);
    const double distance = std::hypot(at.x() - point.x(), at.y() - point.y());
    if (std::abs(at.x() - point.x()) <= reach &&
        std::abs(at.y() - point.y()) <= std::max(reach, 10.0) &&
        (best == kNoNode || distance < best_distance)) {
      best = level[j];
      best_distance = distance;
    }
  }
  return best;
}

void TreeView::PaintRing(QPainter& painter, std::uint32_t rank, const QColor& colour) const {
  const QPointF at = NodeCenter(rank);
  double half_width;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(colour, 2));
  painter.setBrush(Qt::NoBrush);
  QString name;
  if (NameFits(rank, name, half_width)) {
    const double half_height = QFontMetricsF(face_).height() / 2 + 2;
    painter.drawRoundedRect(QRectF(at.x() - half_width - 3, at.y() - half_height - 3,
                                   2 * half_width + 6, 2 * half_height + 6),
                            6, 6);
  } else {
    const double r = MarkRadius() + 4;
    painter.drawEllipse(at, r, r);
  }
  painter.restore();
}

void TreeView::PaintTint(QPainter& painter, std::uint32_t rank, const QColor& colour) const {
  const QPointF at = NodeCenter(rank);
  double half_width;
  painter.save();
  painter.setPen(QPen(edge_, 1));
  painter.setBrush(colour);
  QString name;
  if (NameFits(rank, name, half_width)) {
    painter.setRenderHint(QPainter::Antialiasing);
    const double half_height = QFontMetricsF(face_).height() / 2 + 2;
    painter.drawRoundedRect(
        QRectF(at.x() - half_width, at.y() - half_height, 2 * half_width, 2 * half_height), 4, 4);
    painter.setPen(colour.lightness() < 128 ? lit_text_ : text_);
    painter.setFont(face_);
    painter.drawText(QRectF(at.x() - half_width, at.y() - half_height, 2 * half_width,
                            2 * half_height),
                     Qt::AlignCenter, name);
  } else {
    const double r = MarkRadius();
    if (r > 1.5) {
      painter.setRenderHint(QPainter::Antialiasing);
      painter.drawEllipse(at, r, r);
    } else {
      painter.fillRect(QRectF(at.x() - 1, at.y() - 1, 2, 2), colour);
    }
  }
  painter.restore();
}

void TreeView::PaintEdgeUp(QPainter& painter, std::uint32_t rank, const QColor& colour,
                           double width) const {
  const std::uint32_t parent = layout_->parent(rank);
  if (parent == kNoNode) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(NodeCenter(parent), NodeCenter(rank));
  painter.restore();
}

void TreeView::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  PaintPicture(painter, event->rect());
  if (hasFocus()) {
    // Where the keys go: a dotted frame inside the picture.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(edge_, 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(viewport()->rect().adjusted(1, 1, -2, -2));
  }
}

void TreeView::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  viewport()->update();
}

void TreeView::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  viewport()->update();
}

void TreeView::Render(QPainter& painter, const QRect& area) { PaintPicture(painter, area); }

void TreeView::PaintPicture(QPainter& painter, const QRect& area) {
  painter.fillRect(area, background_);
  drawn_.clear();
  named_.clear();
  if (layout_ == nullptr) return;
  const double ux = unitPixels(), ly = levelPixels();
  const QPointF origin = ContentOrigin() + QPointF(kMargin, kMargin);
  const double pad = ux / 2 + MarkRadius() + 2;
  const double x0 = (area.left() - origin.x() - pad) / ux;
  const double x1 = (area.right() + 1 - origin.x() + pad) / ux;
  const double top = std::floor((area.top() - origin.y() - pad) / ly);
  const double bottom = std::ceil((area.bottom() + 1 - origin.y() + pad) / ly);
  const auto levels = static_cast<double>(layout_->levels());
  if (bottom < 0 || top >= levels) return;
  const auto d0 = static_cast<std::uint32_t>(std::max(top, 0.0));
  const auto d1 = static_cast<std::uint32_t>(std::min(bottom, levels - 1));
  // Levels denser than a pixel row: one level a row, on a grid of levels so
  // that panning does not make the picture flicker.
  const std::uint32_t step = ly >= 1 ? 1 : static_cast<std::uint32_t>(std::ceil(1 / ly));
  const bool edges = ly >= kEdgesFrom;
  const auto screen_x = [&](std::uint32_t rank) { return origin.x() + XOf(rank) * ux; };
  const auto screen_y = [&](std::uint32_t depth) { return origin.y() + depth * ly; };

  // The nodes drawn of one level: all in sight, or the first of each pixel
  // column where they are denser than a few pixels.
  const auto sample = [&](std::uint32_t d, std::vector<std::uint32_t>& out) {
    out.clear();
    const auto level = layout_->level(d);
    std::size_t i = layout_->FirstAtOrRightOf(kind_, d, x0);
    const std::size_t end = layout_->FirstAtOrRightOf(kind_, d, x1);
    if (ux >= kDense) {
      out.insert(out.end(), level.begin() + i, level.begin() + end);
      return;
    }
    while (i < end) {
      out.push_back(level[i]);
      const double next_column = (std::floor(screen_x(level[i])) + 1 - origin.x()) / ux;
      // The first node of the next column: galloping from here, as the
      // nodes a column are few next to the level's.
      std::size_t step_size = 1, from = i + 1;
      while (from + step_size < end && XOf(level[from + step_size]) < next_column) {
        from += step_size;
        step_size *= 2;
      }
      i = static_cast<std::size_t>(
          std::partition_point(level.begin() + from, level.begin() + std::min(from + step_size, end),
                               [&](std::uint32_t r) { return XOf(r) < next_column; }) -
          level.begin());
    }
  };

  std::vector<QLineF> lines;
  std::vector<std::uint32_t> row;
  std::vector<std::vector<std::uint32_t>> rows;
  const std::uint32_t first = d0 - d0 % step;
  for (std::uint32_t d = first; d <= d1 + (edges ? 1 : 0) && d < layout_->levels(); d += step) {
    sample(d, row);
    // Edges only down to a level whose nodes in sight are a few pixels
    // apart: below that they would fill the band between the levels.
    const bool sparse = row.size() * kDense <= double(area.width()) ||
                        (ux >= kDense && row.size() < 4096);
    if (edges && d > 0 && sparse) {
      const double y = screen_y(d), y_up = screen_y(d - 1);
      for (const std::uint32_t r : row) {
        lines.emplace_back(screen_x(r), y, screen_x(layout_->parent(r)), y_up);
      }
      // Edges down from parents in sight to children out of it, and from
      // the nearest parents on either side across the whole view.
      const auto up = layout_->level(d - 1);
      std::size_t from = layout_->FirstAtOrRightOf(kind_, d - 1, x0);
      std::size_t to = layout_->FirstAtOrRightOf(kind_, d - 1, x1);
      from = from > 8 ? from - 8 : 0;
      to = std::min(to + 8, up.size());
      for (std::size_t i = from; i < to; ++i) {
        for (const std::uint32_t c : {layout_->left(up[i]), layout_->right(up[i])}) {
          if (c == kNoNode) continue;
          const double x = XOf(c);
          if (x >= x0 && x <= x1) continue;  // drawn above
          lines.emplace_back(screen_x(up[i]), y_up, screen_x(c), y);
        }
      }
    }
    if (d >= d0 && d <= d1) rows.push_back(row);
  }

  painter.setRenderHint(QPainter::Antialiasing, ux >= kDense && lines.size() < 4000);
  painter.setPen(QPen(edge_, 1));
  painter.drawLines(lines.data(), int(lines.size()));

  // A lone child's empty side: a short stub, as the text drawing's ∅.
  if (edges && ly >= 8 && ux >= kDense) {
    lines.clear();
    for (const auto& level_row : rows) {
      for (const std::uint32_t r : level_row) {
        const bool has_left = layout_->left(r) != kNoNode;
        const bool has_right = layout_->right(r) != kNoNode;
        if (has_left == has_right) continue;
        const double side = has_left ? 1 : -1;
        const QPointF at(screen_x(r), screen_y(layout_->depth(r)));
        // Nearly halfway to where a child on that side would be.
        const QPointF end = at + QPointF(side * ux * 0.2, ly * 0.42);
        lines.emplace_back(at, end);
        lines.emplace_back(end - QPointF(3, 0), end + QPointF(3, 0));
      }
    }
    painter.drawLines(lines.data(), int(lines.size()));
  }

  PaintPath(painter);

  // The nodes: named boxes where the names fit, else marks.
  const double r = MarkRadius();
  painter.setFont(face_);
  const QFontMetricsF metrics(face_);
  const double half_height = metrics.height() / 2 + 2;
  std::vector<QRectF> marks;
  for (const auto& level_row : rows) {
    for (const std::uint32_t rank : level_row) {
      drawn_.push_back(rank);
      const QPointF at(screen_x(rank), screen_y(layout_->depth(rank)));
      double half_width;
      // Where units are narrower than a few characters, names are drawn
      // only for nodes alone on their level: the sparse stretches of a
      // large tree would cost a frame more text than it can draw.
      const bool named = ly >= metrics.height() + 6 &&
                         (ux >= 12 || layout_->level(layout_->depth(rank)).size() == 1);
      QString name;
      if (named && NameFits(rank, name, half_width)) {
        named_.push_back(rank);
        const QRectF box(at.x() - half_width, at.y() - half_height, 2 * half_width, 2 * half_height);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(edge_, 1));
        painter.setBrush(fill_);
        painter.drawRoundedRect(box, 4, 4);
        painter.setPen(text_);
        painter.drawText(box, Qt::AlignCenter, name);
      } else {
        marks.emplace_back(at.x() - r, at.y() - r, 2 * r, 2 * r);
      }
    }
  }
  if (!marks.empty()) {
    if (r >= 2.5 && marks.size() < 20000) {
      painter.setRenderHint(QPainter::Antialiasing);
      painter.setPen(QPen(edge_, 1));
      painter.setBrush(fill_);
      for (const QRectF& mark : marks) painter.drawEllipse(mark);
    } else {
      // Marks that touch on a level are one run, filled at once.
      std::vector<QRectF> runs;
      for (const QRectF& mark : marks) {
        if (!runs.empty() && runs.back().top() == mark.top() &&
            mark.left() <= runs.back().right() + 0.5 && mark.left() >= runs.back().left()) {
          runs.back().setRight(std::max(runs.back().right(), mark.right()));
        } else {
          runs.push_back(mark);
        }
      }
      painter.setRenderHint(QPainter::Antialiasing, false);
      painter.setPen(Qt::NoPen);
      painter.setBrush(edge_);
      painter.drawRects(runs.data(), int(runs.size()));
    }
  }

  for (const std::uint32_t rank : lit_) {
    const double d = layout_->depth(rank);
    if (d >= d0 && d <= d1) PaintTint(painter, rank, lit_fill_);
  }
  if (selected_ != kNoNode) PaintRing(painter, selected_, ring_);
  for (TreeViewOverlay* overlay : overlays_) overlay->Paint(painter, *this);
}

void TreeView::PaintPath(QPainter& painter) const {
  if (lit_.size() < 2) return;
  const QRectF sight = QRectF(viewport()->rect()).adjusted(-8, -8, 8, 8);
  for (std::size_t d = 1; d < lit_.size(); ++d) {
    const QLineF edge(NodeCenter(lit_[d - 1]), NodeCenter(lit_[d]));
    if (edge.p2().y() < sight.top() || edge.p1().y() > sight.bottom()) continue;
    PaintEdgeUp(painter, lit_[d], lit_fill_, 3);
  }
}

void TreeView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  if (zoom_ == 1) {
    fit();
  } else {
    UpdateBars();
  }
}

void TreeView::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    face_ = font();
    viewport()->update();
  }
}

void TreeView::scrollContentsBy(int, int) { viewport()->update(); }

void TreeView::keyPressEvent(QKeyEvent* event) {
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  const auto select = [&](std::uint32_t rank) {
    if (rank != kNoNode) setSelected(rank, true);
  };
  switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
      zoomBy(kZoomStep);
      return;
    case Qt::Key_Minus:
    case Qt::Key_Underscore:
      zoomBy(1 / kZoomStep);
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (selected_ != kNoNode) emit nodeActivated(selected_);
      return;
    default:
      break;
  }
  if (ctrl && layout_ != nullptr) {
    // The selection walks the tree: up to the parent, down to a child.
    const std::uint32_t at = selected_ == kNoNode ? layout_->root() : selected_;
    switch (event->key()) {
      case Qt::Key_Up: select(selected_ == kNoNode ? at : layout_->parent(at)); return;
      case Qt::Key_Left: select(selected_ == kNoNode ? at : layout_->left(at)); return;
      case Qt::Key_Right: select(selected_ == kNoNode ? at : layout_->right(at)); return;
      case Qt::Key_Down:
        select(selected_ == kNoNode ? at
               : layout_->left(at) != kNoNode ? layout_->left(at)
                                               : layout_->right(at));
        return;
      default: break;
    }
  }
  switch (event->key()) {
    case Qt::Key_Left: horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub); return;
    case Qt::Key_Right: horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd); return;
    case Qt::Key_Up: verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub); return;
    case Qt::Key_Down: verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd); return;
    case Qt::Key_PageUp: verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub); return;
    case Qt::Key_PageDown: verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd); return;
    default: break;
  }
  QAbstractScrollArea::keyPressEvent(event);
}

void TreeView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  pressed_ = true;
  dragging_ = false;
  press_at_ = drag_from_ = event->position().toPoint();
}

void TreeView::mouseMoveEvent(QMouseEvent* event) {
  if (!pressed_) return;
  const QPoint at = event->position().toPoint();
  if (!dragging_ && (at - press_at_).manhattanLength() < 4) return;
  if (!dragging_) viewport()->setCursor(Qt::ClosedHandCursor);
  dragging_ = true;
  const QPoint delta = at - drag_from_;
  drag_from_ = at;
  horizontalScrollBar()->setValue(horizontalScrollBar()->value() - delta.x());
  verticalScrollBar()->setValue(verticalScrollBar()->value() - delta.y());
}

void TreeView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !pressed_) return;
  pressed_ = false;
  viewport()->setCursor(Qt::OpenHandCursor);
  if (dragging_) return;
  const std::uint32_t rank = NodeAt(event->position());
  setSelected(rank, false);
  if (rank != kNoNode) emit nodeActivated(rank);
}

void TreeView::wheelEvent(QWheelEvent* event) {
  wheel_rest_ += event->angleDelta().y();
  const int notches = wheel_rest_ / 120;
  wheel_rest_ -= notches * 120;
  if (notches != 0) zoomBy(std::pow(kZoomStep, notches), event->position());
  event->accept();
}
