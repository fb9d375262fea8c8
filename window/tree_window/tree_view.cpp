/*
 * Shows a laid-out tree in a scrollable viewport and turns mouse, wheel and key input into
 * panning, zooming and selection. Positions pass through three spaces: layout units across and
 * levels down, content pixels (scaled, with a margin), and viewport pixels, which ContentOrigin
 * shifts by the scroll bars or by centring. The fitted sizes and the zoom determine the scale, so
 * a change of zoom must update the bars before it scrolls. Painting asks picture/ which nodes and
 * edges are in sight, then draws them in layers, with the lit path, selection and overlays above
 * the plain tree. Nodes are named by rank throughout, and a rank has meaning only for the layout
 * now set.
 */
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
#include "window/tree_window/palette_colour.h"

namespace {

using lab7::kNoRank;

constexpr double kMaxUnitFit = 80;     // pixels a unit, fitting a small tree
constexpr double kMaxLevelFit = 64;    // pixels a level, fitting a shallow tree
constexpr double kMaxLevelPixels = 160; // pixels a level, at any zoom
constexpr double kMaxUnitPixels = 640;
constexpr double kMaxContent = 1e9;    // pixels across, within a scroll bar's int
constexpr double kMinZoom = 0.1;       // of the fitted size
// One key press or wheel notch multiplies the zoom by this; three steps in give 1.25^3, nearly
// twice the size.
constexpr double kZoomStep = 1.25;
constexpr int kPanStep = 48;

}  // namespace

TreeView::TreeView(QWidget* parent) : QAbstractScrollArea(parent) {
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setCursor(Qt::OpenHandCursor);
  horizontalScrollBar()->setSingleStep(kPanStep);
  verticalScrollBar()->setSingleStep(kPanStep);
  background_ = PaletteColour(lab7::palette::kBackground);
  edge_ = PaletteColour(lab7::palette::kEdge);
  fill_ = PaletteColour(lab7::palette::kNodeFill);
  text_ = PaletteColour(lab7::palette::kNodeText);
  lit_fill_ = PaletteColour(lab7::palette::kLitFill);
  lit_text_ = PaletteColour(lab7::palette::kLitText);
  ring_ = PaletteColour(lab7::palette::kSelectionRing);
  // The face and its measures are kept so that the room for a name can be worked out per node
  // without measuring text.
  face_ = font();
  face_widest_ = QFontMetricsF(face_).maxWidth();
  face_height_ = QFontMetricsF(face_).height();
}

TreeView::~TreeView() = default;

// Keeps the pointer, not a copy, so the layout must outlive its use here. An empty layout is
// stored as null: past the null test, other methods can rely on at least one node and one level.
void TreeView::setLayout(const lab7::TreeLayout* layout) {
  layout_ = layout != nullptr && !layout->empty() ? layout : nullptr;
  longest_name_ = 0;
  if (layout_ != nullptr) {
    for (std::uint32_t r = 0; r < layout_->size(); ++r) {
      // Names are Windows-1251, one byte a character, so the size in bytes is the length in
      // characters.
      longest_name_ = std::max(longest_name_, layout_->node(r)->name.size());
    }
  }
  // The old ranks mean nothing in the new layout. They go before fit(), whose zoomChanged may
  // reach listeners that look at the selection.
  selected_ = kNoRank;
  lit_leaf_ = kNoRank;
  lit_.clear();
  fit();
  // Sent even when nothing was selected before, since the tree behind the rank has changed.
  emit selectionChanged(selected_);
}

// Ranks hold across kinds, only the x positions differ, so the selection and the lit path stay.
// The fit resets zoom and scroll, after which the selected node is brought back into sight if need
// be.
void TreeView::setKind(lab7::LayoutKind kind) {
  if (kind == kind_) return;
  kind_ = kind;
  fit();
  if (selected_ != kNoRank) setSelected(selected_, true);
}

double TreeView::levelPixels() const {
  // Zoomed in, levels grow apart no faster than nodes do: past the fitted
  // height at most a few units' width, so a wide tree's levels do not fly
  // apart while its nodes are still marks.
  constexpr double kLevelPerUnit = 2.5;
  // With a fitted level of 40 pixels at zoom 5 and units of 10 pixels, this is min(200, max(40,
  // 25), 160) = 40; at zoom 15 and units of 30 it is min(600, 75, 160) = 75. Below zoom 1 the
  // first term is the least, so levels shrink with the zoom.
  return std::min({zoom_ * fit_level_, std::max(fit_level_, kLevelPerUnit * unitPixels()),
                   kMaxLevelPixels});
}

// Returns to zoom 1, with the tree centred across and its root level at the top. The value 1 also
// tells resizeEvent that the view is still fitted.
void TreeView::fit() {
  zoom_ = 1;
  if (layout_ != nullptr) {
    const QSize room = viewport()->size() - QSize(2 * kMargin, 2 * kMargin);
    // A lone node has no width and no gap between levels; the floor of 1 here and below keeps the
    // divisions from dividing by zero.
    const double width = std::max(layout_->width(kind_), 1.0);
    const double height = std::max<double>(layout_->levels() - 1, 1);
    // A small tree's unit is kMaxUnitFit, or wider where its longest name
    // needs it beside a neighbour's, as the room allows.
    const double names = std::min<double>(longest_name_, room.width()) *
                             QFontMetricsF(face_).averageCharWidth() + 12;
    // In 800 pixels, a tree 100 units wide gets 8 pixels a unit. One 4 units wide could have 200
    // but stops at 80, or at 152 if its longest name has 20 characters averaging 7 pixels (20 * 7
    // + 12). The 16 stands in for the room of a viewport smaller than its margins, which would be
    // negative.
    fit_unit_ = std::min(std::max(room.width(), 16) / width, std::max(kMaxUnitFit, names));
    fit_level_ = std::min(std::max(room.height(), 16) / height, kMaxLevelFit);
  }
  // The ranges come first: a scroll bar clamps each value to the range it has at that moment.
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
  // Content smaller than the viewport gets the range 0 to 0, and ContentOrigin centres it instead.
  // Rounding up keeps the last part of a pixel within reach.
  horizontalScrollBar()->setRange(0, std::max(0, int(std::ceil(content.width())) - room.width()));
  verticalScrollBar()->setRange(0, std::max(0, int(std::ceil(content.height())) - room.height()));
  horizontalScrollBar()->setPageStep(std::max(1, room.width()));
  verticalScrollBar()->setPageStep(std::max(1, room.height()));
}

QSizeF TreeView::ContentSize() const {
  if (layout_ == nullptr) return {2.0 * kMargin, 2.0 * kMargin};
  // Nodes are measured by their centres, so n levels take n - 1 gaps; the margins hold the halves
  // of boxes that stick out past the outermost centres.
  return {2 * kMargin + layout_->width(kind_) * unitPixels(),
          2 * kMargin + (layout_->levels() - 1) * levelPixels()};
}

// Where the content's top left corner lies in the viewport, each axis on its own. Content 300 wide
// in a viewport of 500 starts at 100; content 1200 wide with the bar at 250 starts at -250.
QPointF TreeView::ContentOrigin() const {
  const QSizeF content = ContentSize();
  const QSize room = viewport()->size();
  const double x = content.width() < room.width() ? (room.width() - content.width()) / 2
                                                  : -horizontalScrollBar()->value();
  const double y = content.height() < room.height() ? (room.height() - content.height()) / 2
                                                    : -verticalScrollBar()->value();
  return {x, y};
}

// Viewport pixels, valid until the next scroll, zoom or resize. It needs a layout and a rank
// within it, and checks neither.
QPointF TreeView::NodeCenter(std::uint32_t rank) const {
  return ContentOrigin() + QPointF(ContentX(XOf(rank)), ContentY(layout_->depth(rank)));
}

// Only the centre counts: a box cut by the edge is in sight while its centre is.
bool TreeView::NodeInSight(std::uint32_t rank) const {
  if (layout_ == nullptr || rank >= layout_->size()) return false;
  return QRectF(viewport()->rect()).contains(NodeCenter(rank));
}

// Moves the bars so that the content pixel `content` comes under the viewport point `at`. The bars
// clamp, so near the content's edges it lands only as close as they allow.
void TreeView::ScrollTo(QPointF content, QPointF at) {
  horizontalScrollBar()->setValue(int(std::lround(content.x() - at.x())));
  verticalScrollBar()->setValue(int(std::lround(content.y() - at.y())));
}

void TreeView::zoomBy(double factor) { zoomBy(factor, QRectF(viewport()->rect()).center()); }

void TreeView::zoomBy(double factor, QPointF at) {
  if (layout_ == nullptr) return;
  const double width = std::max(layout_->width(kind_), 1.0);
  // The largest zoom, from the cap on a unit and the cap on the whole width. A tree 10 million
  // units wide stops at 1e9 / 1e7 = 100 pixels a unit, not 640.
  const double most = std::min(kMaxUnitPixels, kMaxContent / width) / fit_unit_;
  // For a very wide tree `most` can fall below kMinZoom; std::clamp requires its upper bound not
  // to be less than the lower.
  const double zoom = std::clamp(zoom_ * factor, kMinZoom, std::max(most, kMinZoom));
  if (zoom == zoom_) return;
  // The tree's point under `at` stays there.
  const QPointF content = at - ContentOrigin();
  // Taken as units and levels before zoom_ changes, because the origin and both scales depend on
  // it. The axes are converted apart, as levelPixels does not always grow in step with unitPixels.
  const double x = (content.x() - kMargin) / unitPixels();
  const double depth = (content.y() - kMargin) / levelPixels();
  zoom_ = zoom;
  // The new ranges must be in place before ScrollTo, or its values would be clamped to those of
  // the old zoom.
  UpdateBars();
  ScrollTo({ContentX(x), ContentY(depth)}, at);
  viewport()->update();
  emit zoomChanged();
}

double TreeView::MarkRadius() const {
  // Units of 10 pixels and levels of 40 give a radius of 3; units of 2 would give 0.6, raised to 1
  // so that the mark still shows.
  return std::clamp(0.3 * std::min(unitPixels(), levelPixels()), 1.0, 7.0);
}

// Half the width that a name at `rank` may take, the lesser of what the neighbours on either side
// leave it.
double TreeView::NameRoom(std::uint32_t rank) const {
  // The ranks of a level rise from left to right, in both layouts.
  const auto level = layout_->level(layout_->depth(rank));
  // The rank is on this level, so the search lands on it exactly, and the entries beside it are
  // its neighbours.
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
  // With a gap of 100 and a widest character of 12, a neighbour of 3 characters needs at most 22
  // and leaves 77. One of 20 characters is held to half the gap, leaving 49 to each side. The last
  // pixel keeps the two boxes apart.
  return gap - std::min(gap / 2, std::max(bound, MarkRadius())) - 1;
}

// Tests run from cheap to dear, the text being measured last. `name` and `half_width` are for use
// only when this returns true; an early false leaves them unset.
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

// A rank outside the layout clears the selection. The signal goes out only on a change, but the
// scrolling does not depend on one, so setKind can reveal the same node again.
void TreeView::setSelected(std::uint32_t rank, bool reveal) {
  if (layout_ == nullptr || rank >= layout_->size()) rank = kNoRank;
  if (rank != selected_) {
    selected_ = rank;
    emit selectionChanged(rank);
  }
  if (rank != kNoRank && reveal && !NodeInSight(rank)) {
    // Taking the origin away turns the viewport position into the content position that ScrollTo
    // expects.
    ScrollTo(NodeCenter(rank) - ContentOrigin(), QRectF(viewport()->rect()).center());
  }
  viewport()->update();
}

// Fills `lit_` from the leaf up, indexed by depth: a leaf at depth 3 gives four entries, the root
// at 0 and the leaf at 3. PaintPath relies on neighbouring entries being parent and child.
void TreeView::setLitPath(std::uint32_t leaf) {
  if (layout_ == nullptr || leaf >= layout_->size()) leaf = kNoRank;
  lit_leaf_ = leaf;
  lit_.clear();
  if (leaf != kNoRank) {
    lit_.resize(std::size_t{layout_->depth(leaf)} + 1);
    for (std::uint32_t at = leaf; at != kNoRank; at = layout_->parent(at)) {
      lit_[layout_->depth(at)] = at;
    }
  }
  viewport()->update();
}

// Overlays are painted in the order they were added, later ones on top. The view does not delete
// them, and each repaint with a tree calls them, so an overlay must be removed before it is
// destroyed.
void TreeView::addOverlay(TreeViewOverlay* overlay) {
  overlays_.push_back(overlay);
  viewport()->update();
}

void TreeView::removeOverlay(TreeViewOverlay* overlay) {
  overlays_.erase(std::remove(overlays_.begin(), overlays_.end(), overlay), overlays_.end());
  viewport()->update();
}

// Rounds to the nearest level, then tries just two nodes on it, those on either side of the point,
// so the cost does not grow with the level's width.
std::uint32_t TreeView::NodeAt(QPointF point) const {
  if (layout_ == nullptr) return kNoRank;
  const QPointF content = point - ContentOrigin();
  const double depth = std::round((content.y() - kMargin) / levelPixels());
  if (depth < 0 || depth >= layout_->levels()) return kNoRank;
  const auto d = static_cast<std::uint32_t>(depth);
  const double x = (content.x() - kMargin) / unitPixels();
  const auto level = layout_->level(d);
  const std::size_t i = layout_->FirstAtOrRightOf(kind_, d, x);
  std::uint32_t best = kNoRank;
  double best_distance = 0;
  // At the left end `i` is 0 and only the first node is tried; past the right end the bound leaves
  // only the last.
  for (std::size_t j = i == 0 ? 0 : i - 1; j < std::min(i + 1, level.size()); ++j) {
    const QPointF at = NodeCenter(level[j]);
    // A mark can be as small as a pixel in radius; the floor of 6 keeps it easy to hit. A node
    // with a fitting name reaches as far as its box.
    double reach = std::max(MarkRadius() + 3, 6.0);
    double half_width;
    QString name;
    if (NameFits(level[j], name, half_width)) reach = std::max(reach, half_width);
    const double distance = std::hypot(at.x() - point.x(), at.y() - point.y());
    if (std::abs(at.x() - point.x()) <= reach &&
        std::abs(at.y() - point.y()) <= std::max(reach, 10.0) &&
        (best == kNoRank || distance < best_distance)) {
      best = level[j];
      best_distance = distance;
    }
  }
  return best;
}

QPen TreeView::RingPen(const QColor& colour, Ring ring) {
  if (ring == Ring::kCur) return QPen(colour, 3);
  QPen dashed(colour, 2, Qt::CustomDashLine);
  // Qt counts dash lengths in pen widths: at width 2 the dash is 4 pixels and the gap 3, before
  // the pen's square caps lengthen each dash by a pixel at both ends.
  dashed.setDashPattern({2, 1.5});
  return dashed;
}

void TreeView::PaintRing(QPainter& painter, std::uint32_t rank, const QColor& colour,
                         Ring ring) const {
  const QPointF at = NodeCenter(rank);
  double half_width;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(RingPen(colour, ring));
  painter.setBrush(Qt::NoBrush);
  QString name;
  if (NameFits(rank, name, half_width)) {
    // The same half height as the node's box, so the ring runs 3 pixels outside it; a mark gets a
    // circle 4 pixels out.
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

// Paints the node anew over what is there, at the same size as PaintNodes. The fill covers the
// name, so the name is drawn again.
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
    // The text follows the fill's lightness, as overlays may pass any colour: the lit text's
    // colour on a dark fill, the plain one on a light fill.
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
  // Round caps fill the corners where successive edges of a path meet.
  PaintEdgeUp(painter, rank, QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
}

void TreeView::PaintEdgeUp(QPainter& painter, std::uint32_t rank, const QPen& pen) const {
  const std::uint32_t parent = layout_->parent(rank);
  // The root has no edge above it.
  if (parent == kNoRank) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(pen);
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
    // A one-pixel pen draws a rectangle one pixel wider and taller than its size, so taking 2 off
    // the right and bottom leaves the frame one pixel inside on all four sides.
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

// The picture without the focus frame, which only paintEvent adds.
void TreeView::Render(QPainter& painter, const QRect& area) { PaintPicture(painter, area); }

TreeView::Frame TreeView::FrameOf(const QRect& area) const {
  Frame frame;
  // Where unit 0 and level 0 fall in the viewport. It is worked out once a frame, so placing each
  // node does not read the scroll bars again.
  frame.origin = ContentOrigin() + QPointF(kMargin, kMargin);
  frame.ux = unitPixels();
  frame.ly = levelPixels();
  // A mark and its outline reach this far past the half unit picture/ adds.
  const double reach = MarkRadius() + 2;
  // With the origin at 100, units of 20 and a reach of 8, a left edge at 0 becomes (0 - 100 - 8) /
  // 20 = -5.4 units. The right and bottom edges add 1 because QRect's right() and bottom() are the
  // last pixel inside.
  frame.view.left = (area.left() - frame.origin.x() - reach) / frame.ux;
  frame.view.right = (area.right() + 1 - frame.origin.x() + reach) / frame.ux;
  frame.view.top = (area.top() - frame.origin.y()) / frame.ly;
  frame.view.bottom = (area.bottom() + 1 - frame.origin.y()) / frame.ly;
  frame.view.unit_pixels = frame.ux;
  frame.view.level_pixels = frame.ly;
  frame.view.column_offset = frame.origin.x();
  return frame;
}

void TreeView::PaintStubs(QPainter& painter, const Frame& frame,
                          const std::vector<std::uint32_t>& nodes) const {
  // A lone child's empty side: a short stub, as the text drawing's ∅.
  std::vector<QLineF> lines;
  for (const std::uint32_t r : nodes) {
    const bool has_left = layout_->left(r) != kNoRank;
    const bool has_right = layout_->right(r) != kNoRank;
    // Equal means a leaf or a node with both children; neither gets a stub.
    if (has_left == has_right) continue;
    const double side = has_left ? 1 : -1;
    const QPointF at(frame.ScreenX(XOf(r)), frame.ScreenY(layout_->depth(r)));
    // Nearly halfway to where a child on that side would be.
    const QPointF end = at + QPointF(side * frame.ux * 0.2, frame.ly * 0.42);
    lines.emplace_back(at, end);
    lines.emplace_back(end - QPointF(3, 0), end + QPointF(3, 0));
  }
  painter.drawLines(lines.data(), int(lines.size()));
}

void TreeView::PaintNodes(QPainter& painter, const Frame& frame,
                          const std::vector<std::uint32_t>& nodes) {
  // Named boxes where the names fit, else marks.
  const double r = MarkRadius();
  painter.setFont(face_);
  const QFontMetricsF metrics(face_);
  const double half_height = metrics.height() / 2 + 2;
  std::vector<QRectF> marks;
  for (const std::uint32_t rank : nodes) {
    // Records what this frame shows: `drawn_` holds each node painted here, `named_` those whose
    // names were drawn.
    drawn_.push_back(rank);
    const QPointF at(frame.ScreenX(XOf(rank)), frame.ScreenY(layout_->depth(rank)));
    double half_width;
    // Where units are narrower than a few characters, names are drawn
    // only for nodes alone on their level: the sparse stretches of a
    // large tree would cost a frame more text than it can draw.
    const bool named = frame.ly >= metrics.height() + 6 &&
                       (frame.ux >= 12 || layout_->level(layout_->depth(rank)).size() == 1);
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
  if (marks.empty()) return;
  // Circles one by one only while they are large enough to look round and few enough to draw
  // quickly; otherwise the marks become plain rectangles in the edge colour.
  if (r >= 2.5 && marks.size() < 20000) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(edge_, 1));
    painter.setBrush(fill_);
    for (const QRectF& mark : marks) painter.drawEllipse(mark);
    return;
  }
  // Marks that touch on a level are one run, filled at once.
  std::vector<QRectF> runs;
  // Marks merge only with the run before, so the nodes should come level by level and left to
  // right. At radius 1, centres at 10, 12 and 15 span 9-11, 11-13 and 14-16: the first two make
  // one run 9-13, and the third starts another, as 14 is past 13.5.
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

void TreeView::PaintPicture(QPainter& painter, const QRect& area) {
  painter.fillRect(area, background_);
  // Cleared before the null test, so that without a tree the lists do not keep ranks from an
  // earlier frame.
  drawn_.clear();
  named_.clear();
  if (layout_ == nullptr) return;
  const Frame frame = FrameOf(area);
  lab7::InSight sight;
  lab7::FindInSight(*layout_, kind_, frame.view, sight);

  std::vector<QLineF> lines;
  lines.reserve(sight.edge_to.size());
  for (std::size_t i = 0; i < sight.edge_to.size(); ++i) {
    const std::uint32_t from = sight.edge_from[i], to = sight.edge_to[i];
    lines.emplace_back(frame.ScreenX(XOf(from)), frame.ScreenY(layout_->depth(from)),
                       frame.ScreenX(XOf(to)), frame.ScreenY(layout_->depth(to)));
  }
  const bool sparse = frame.ux >= lab7::kDenseUnitPixels;
  // Smoothing is dropped for crowded or numerous edges, where it costs the most and shows the
  // least.
  painter.setRenderHint(QPainter::Antialiasing, sparse && lines.size() < 4000);
  painter.setPen(QPen(edge_, 1));
  painter.drawLines(lines.data(), int(lines.size()));
  if (frame.ly >= 8 && sparse) PaintStubs(painter, frame, sight.nodes);
  // The path goes over the plain edges but under the nodes, whose boxes then cover the ends of its
  // lines.
  PaintPath(painter);
  PaintNodes(painter, frame, sight.nodes);

  for (const std::uint32_t rank : lit_) {
    const double d = layout_->depth(rank);
    // One level of slack on either side keeps a box whose centre is just outside the area but
    // which still reaches into it.
    if (d >= frame.view.top - 1 && d <= frame.view.bottom + 1) PaintTint(painter, rank, lit_fill_);
  }
  if (selected_ != kNoRank) PaintRing(painter, selected_, ring_, Ring::kSelection);
  for (TreeViewOverlay* overlay : overlays_) overlay->Paint(painter, *this);
}

void TreeView::PaintPath(QPainter& painter) const {
  if (lit_.size() < 2) return;
  const QRectF sight = QRectF(viewport()->rect()).adjusted(-8, -8, 8, 8);
  for (std::size_t d = 1; d < lit_.size(); ++d) {
    const QLineF edge(NodeCenter(lit_[d - 1]), NodeCenter(lit_[d]));
    // A parent lies above its child, so an edge is out of sight when its lower end is above the
    // view or its upper end below it.
    if (edge.p2().y() < sight.top() || edge.p1().y() > sight.bottom()) continue;
    PaintEdgeUp(painter, lit_[d], lit_fill_, 3);
  }
}

void TreeView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // A fitted view is fitted again to the new size; one the user has zoomed keeps its scale and
  // only its bars change.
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

// Repaints the whole viewport rather than shifting pixels: the origin is read from the bars when
// painting, and the focus frame must stay where it is.
void TreeView::scrollContentsBy(int, int) { viewport()->update(); }

void TreeView::keyPressEvent(QKeyEvent* event) {
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  // A missing parent or child leaves the selection as it is, instead of clearing it.
  const auto select = [&](std::uint32_t rank) {
    if (rank != kNoRank) setSelected(rank, true);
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
      if (selected_ != kNoRank) emit nodeActivated(selected_);
      return;
    default:
      break;
  }
  // With nothing selected, the first Ctrl+arrow selects the root. Without a tree, Ctrl+arrow falls
  // through to plain scrolling below.
  if (ctrl && layout_ != nullptr) {
    // The selection walks the tree: up to the parent, down to a child.
    const std::uint32_t at = selected_ == kNoRank ? layout_->root() : selected_;
    switch (event->key()) {
      case Qt::Key_Up: select(selected_ == kNoRank ? at : layout_->parent(at)); return;
      case Qt::Key_Left: select(selected_ == kNoRank ? at : layout_->left(at)); return;
      case Qt::Key_Right: select(selected_ == kNoRank ? at : layout_->right(at)); return;
      case Qt::Key_Down:
        // Down prefers the left child and takes the right only when there is no left.
        select(selected_ == kNoRank ? at
               : layout_->left(at) != kNoRank ? layout_->left(at)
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
  // `press_at_` stays put, to tell a click from a drag; `drag_from_` follows the pointer.
  press_at_ = drag_from_ = event->position().toPoint();
}

void TreeView::mouseMoveEvent(QMouseEvent* event) {
  if (!pressed_) return;
  const QPoint at = event->position().toPoint();
  // A move of (2, 1) is 3 and still a click; (2, 2) is 4 and starts a drag. Once begun, it stays a
  // drag even if the pointer comes back to the start.
  if (!dragging_ && (at - press_at_).manhattanLength() < 4) return;
  if (!dragging_) viewport()->setCursor(Qt::ClosedHandCursor);
  dragging_ = true;
  const QPoint delta = at - drag_from_;
  drag_from_ = at;
  // The bars move against the pointer, so the tree follows the hand.
  horizontalScrollBar()->setValue(horizontalScrollBar()->value() - delta.x());
  verticalScrollBar()->setValue(verticalScrollBar()->value() - delta.y());
}

void TreeView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !pressed_) return;
  pressed_ = false;
  viewport()->setCursor(Qt::OpenHandCursor);
  if (dragging_) return;
  const std::uint32_t rank = NodeAt(event->position());
  // A click on empty space clears the selection. Nothing is scrolled, so the tree does not jump
  // under the pointer. The selection changes before nodeActivated goes out.
  setSelected(rank, false);
  if (rank != kNoRank) emit nodeActivated(rank);
}

void TreeView::wheelEvent(QWheelEvent* event) {
  wheel_rest_ += event->angleDelta().y();
  // Qt reports 120 for one notch of an ordinary wheel, and finer devices send less at a time.
  // Three steps of 50 make one notch and leave 30 for later; division toward zero does the same
  // for negative turns.
  const int notches = wheel_rest_ / 120;
  wheel_rest_ -= notches * 120;
  if (notches != 0) zoomBy(std::pow(kZoomStep, notches), event->position());
  event->accept();
}
