// The step played, painted over the picture from its marks: cur as a ring,
// the nodes on the stack tinted, ListPaths' path as thick edges and each
// visited mark as •; while the reader reads, the nodes not made yet are
// faint. Only what is in sight is painted.
#pragma once

#include <QColor>
#include <memory>

#include "walk/step_marks.h"
#include "window/tree_window/tree_view.h"

class WalkPlayback;

class WalkOverlay : public TreeViewOverlay {
 public:
  explicit WalkOverlay(const WalkPlayback* playback) : playback_(playback) {}

  // After a new log or player: the marks are made anew when next painted.
  void reset();

  void Paint(QPainter& painter, const TreeView& view) override;

  // cur's ring; the stack's tint, the form's sky blue; the path, teal as
  // the title strip; a node's own cream; the veil, the memo's green.
  static inline const QColor kCur{240, 120, 0};
  static inline const QColor kStacked{166, 202, 240};
  static inline const QColor kPath{0, 128, 128};
  static inline const QColor kFill{255, 251, 240};
  static inline const QColor kVeil{192, 220, 192, 220};

 private:
  const WalkPlayback* playback_;
  std::unique_ptr<lab7::StepMarks> marks_;
};
