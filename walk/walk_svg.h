// The tree's picture at a step of its walks, as SVG: the picture ListSvg
// writes, with the step drawn on it as the window's player draws it: cur
// ringed, the nodes on the stack tinted, ListPaths' path in thick edges,
// every visited mark as •, and, while the reader reads, the nodes not made
// yet veiled. Each of these is an element of its own class: step-cur,
// step-stack, step-path, step-mark, step-veil.
#pragma once

#include "picture/layout.h"
#include "tree/output.h"
#include "picture/svg.h"
#include "walk/step_marks.h"
#include "walk/walk_player.h"

namespace lab7 {

class StepSvgOverlay : public SvgOverlay {
 public:
  // `layout` is of the tree that `player`'s walks were recorded on (the
  // same text); both must outlive this.
  StepSvgOverlay(const TreeLayout& layout, LayoutKind kind, const WalkPlayer& player);

  void UnderNodes(const PictureGeometry& geometry, LineList& lines) const override;
  void OverNodes(const PictureGeometry& geometry, LineList& lines) const override;

 private:
  StepMarks marks_;
  LayoutKind kind_;
};

// Writes the picture of `layout` in `kind` at the player's step.
void ListSvgAtStep(const TreeLayout& layout, LayoutKind kind, const WalkPlayer& player,
                   LineList& lines);

}  // namespace lab7
