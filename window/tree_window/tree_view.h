// The picture of a laid-out tree: a scroll area that paints only what is in
// sight, from the layout's index of each level's nodes by x, with level of
// detail: names where they fit, marks where nodes are denser than a few
// pixels, one mark a pixel column denser still. Drag or the arrow keys pan;
// the wheel, + and - zoom about the pointer or the centre.
#pragma once

#include <QAbstractScrollArea>
#include <QColor>
#include <QPen>
#include <QFont>
#include <QLineF>
#include <QPointF>
#include <cstdint>
#include <vector>

#include "picture/in_sight.h"
#include "picture/layout.h"

class QPainter;
class TreeView;

// Paints over the picture, after the nodes and the selection: a ring on a
// node, tinted nodes, thick edges along a path. The view keeps a pointer;
// its owner removes it before it goes.
class TreeViewOverlay {
 public:
  virtual ~TreeViewOverlay() = default;
  virtual void Paint(QPainter& painter, const TreeView& view) = 0;
};

class TreeView : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit TreeView(QWidget* parent = nullptr);
  ~TreeView() override;
  TreeView(const TreeView&) = delete;
  TreeView& operator=(const TreeView&) = delete;

  // Shows `layout` (nullptr for none), which must outlive its showing;
  // the selection and the lit path go, and the picture is fitted.
  void setLayout(const lab7::TreeLayout* layout);
  const lab7::TreeLayout* layout() const { return layout_; }

  lab7::LayoutKind kind() const { return kind_; }
  void setKind(lab7::LayoutKind kind);

  // Fits the whole tree into the view, centred.
  void fit();
  // Zooms by `factor` about `at`, a point of the viewport.
  void zoomBy(double factor, QPointF at);
  void zoomBy(double factor);
  // Pixels a unit across and a level down.
  double unitPixels() const { return zoom_ * fit_unit_; }
  double levelPixels() const;

  // The selected node (kNoRank for none), ringed; `reveal` scrolls it into
  // sight.
  std::uint32_t selected() const { return selected_; }
  void setSelected(std::uint32_t rank, bool reveal = true);
  // Lights the nodes from `leaf` up to the root (kNoRank for none).
  void setLitPath(std::uint32_t leaf);
  std::uint32_t litPath() const { return lit_leaf_; }

  void addOverlay(TreeViewOverlay* overlay);
  void removeOverlay(TreeViewOverlay* overlay);

  // Where a node's centre is drawn, in viewport coordinates, and whether
  // it is in sight.
  QPointF NodeCenter(std::uint32_t rank) const;
  bool NodeInSight(std::uint32_t rank) const;
  // The node drawn under a viewport point, or kNoRank.
  std::uint32_t NodeAt(QPointF point) const;
  // The radius of a node's mark at this zoom, in pixels.
  double MarkRadius() const;
  // The two rings a node may wear, told apart by their line as well as
  // their colour: cur's solid and thick, the selection's dashed.
  enum class Ring { kCur, kSelection };
  static QPen RingPen(const QColor& colour, Ring ring);
  // What overlays paint with: a ring around a node, a node filled with a
  // colour, and the edge from a node up to its parent.
  void PaintRing(QPainter& painter, std::uint32_t rank, const QColor& colour,
                 Ring ring = Ring::kCur) const;
  void PaintTint(QPainter& painter, std::uint32_t rank, const QColor& colour) const;
  void PaintEdgeUp(QPainter& painter, std::uint32_t rank, const QColor& colour,
                   double width) const;
  void PaintEdgeUp(QPainter& painter, std::uint32_t rank, const QPen& pen) const;

  // The viewport's picture as painted, for saving.
  void Render(QPainter& painter, const QRect& area);

  // Nodes drawn in the last frame, for tests of the level of detail: each
  // drawn node, and the ones whose names were drawn.
  const std::vector<std::uint32_t>& lastDrawn() const { return drawn_; }
  const std::vector<std::uint32_t>& lastNamed() const { return named_; }

  // The node's name as shown.
  QString NameOf(std::uint32_t rank) const;

  static constexpr int kMargin = 24;  // around the tree, in pixels

 signals:
  // A click (or Enter) on a node.
  void nodeActivated(std::uint32_t rank);
  void selectionChanged(std::uint32_t rank);
  void zoomChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void changeEvent(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  double XOf(std::uint32_t rank) const { return layout_->x(kind_, rank); }
  // Content pixels of a world x, and of a level.
  double ContentX(double x) const { return kMargin + x * unitPixels(); }
  double ContentY(double depth) const { return kMargin + depth * levelPixels(); }
  // The whole picture's size in pixels, margins included, and the viewport
  // point of its top left corner: a tree smaller than the view is centred.
  QSizeF ContentSize() const;
  QPointF ContentOrigin() const;
  void UpdateBars();
  // Keeps the content point `content` at the viewport point `at`.
  void ScrollTo(QPointF content, QPointF at);
  // Where a frame puts the layout: its origin in the viewport and the
  // pixels a unit and a level; and the view it shows, with a node's reach
  // beyond the frame's edges.
  struct Frame {
    QPointF origin;
    double ux, ly;
    lab7::ViewWindow view;
    double ScreenX(double x) const { return origin.x() + x * ux; }
    double ScreenY(std::uint32_t depth) const { return origin.y() + depth * ly; }
  };
  Frame FrameOf(const QRect& area) const;
  // The picture's phases after picture/ has found what is in sight: the
  // edges, the stubs, the nodes.
  void PaintStubs(QPainter& painter, const Frame& frame,
                  const std::vector<std::uint32_t>& nodes) const;
  void PaintNodes(QPainter& painter, const Frame& frame, const std::vector<std::uint32_t>& nodes);
  void PaintPicture(QPainter& painter, const QRect& area);
  void PaintPath(QPainter& painter) const;
  // The half width a name box of `rank` may take between its neighbours on
  // its level, beside each one's own box, and within half the view's width.
  double NameRoom(std::uint32_t rank) const;
  double RoomBeside(std::uint32_t rank, std::uint32_t neighbour) const;
  // Whether the name of `rank` fits between its neighbours; when it does,
  // the name and the half width of its box.
  bool NameFits(std::uint32_t rank, QString& name, double& half_width) const;

  const lab7::TreeLayout* layout_ = nullptr;
  lab7::LayoutKind kind_ = lab7::LayoutKind::kTidy;
  double zoom_ = 1;
  double fit_unit_ = 40;   // pixels a unit at zoom 1
  double fit_level_ = 40;  // pixels a level at zoom 1
  std::uint32_t selected_ = lab7::kNoRank;
  std::uint32_t lit_leaf_ = lab7::kNoRank;
  std::vector<std::uint32_t> lit_;  // the lit path by depth, root first
  std::vector<TreeViewOverlay*> overlays_;
  std::vector<std::uint32_t> drawn_, named_;
  QFont face_;
  double face_widest_ = 0;  // its widest character, in pixels
  double face_height_ = 0;
  std::size_t longest_name_ = 0;  // in characters, of the layout's names
  QColor background_, edge_, fill_, text_, lit_fill_, lit_text_, ring_;
  QPoint press_at_;
  QPoint drag_from_;
  bool dragging_ = false;
  bool pressed_ = false;
  int wheel_rest_ = 0;
};
