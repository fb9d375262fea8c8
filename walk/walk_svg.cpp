/*
 * Draws a step's marks as two layers of SVG, one under the tree's nodes and one over them.
 * ListSvgAtStep hands ListSvg an overlay, whose UnderNodes writes the veiled edges and the path's
 * edges, and whose OverNodes writes the tints, dots, veils and the ring. Both take their nodes
 * from the same StepMarks and their coordinates from the geometry passed in, so the marks line up
 * with the picture. SVG paints later elements over earlier ones, so the order of the calls decides
 * what covers what.
 */
#include "walk/walk_svg.h"

#include <string>
#include <vector>

#include "picture/palette.h"

namespace lab7 {

StepSvgOverlay::StepSvgOverlay(const TreeLayout& layout, LayoutKind kind,
                               const WalkPlayer& player)
    : marks_(layout, player), kind_(kind) {}

void StepSvgOverlay::UnderNodes(const PictureGeometry& g, LineList& lines) const {
  const TreeLayout& layout = marks_.layout();
  const std::vector<MarkedNode> marked = marks_.MarkedNodes(kind_);
  // The edges up to the nodes that bear `mark`, in a group of `group`'s
  // attributes, when there are `least` such nodes or more.
  const auto edges = [&](StepMark mark, std::size_t least, const std::string& group) {
    // Counted before anything is written, so that a group too small to draw leaves neither its
    // opening tag nor its closing one.
    std::size_t count = 0;
    for (const MarkedNode& node : marked) count += (node.marks & mark) != 0;
    if (count == 0 || count < least) return;
    lines.Add(group);
    for (const MarkedNode& node : marked) {
      const std::uint32_t parent = layout.parent(node.rank);
      // An edge belongs to its lower node, so the root adds none: a path of three marked nodes
      // gives two lines.
      if ((node.marks & mark) == 0 || parent == kNoRank) continue;
      std::string line = "<line";
      AppendAttribute(line, "x1", g.X(layout, kind_, parent));
      AppendAttribute(line, "y1", g.Y(layout, parent));
      AppendAttribute(line, "x2", g.X(layout, kind_, node.rank));
      AppendAttribute(line, "y2", g.Y(layout, node.rank));
      line += "/>";
      lines.Add(line);
    }
    lines.Add("</g>");
  };
  // Written before the path's group, so a path edge would lie on top of a veiled one.
  edges(kVeilMark, 1,
        "<g class=\"step-veil\" stroke=\"" + palette::CssRgb(palette::kVeil) +
            "\" stroke-opacity=\"0.85\" stroke-width=\"3\">");
  // A path of the root alone has no edge.
  edges(kPathMark, 2,
        "<g class=\"step-path\" stroke=\"" + palette::CssRgb(palette::kPathEdge) +
            "\" stroke-width=\"5\" stroke-dasharray=\"8 4\">");
}

void StepSvgOverlay::OverNodes(const PictureGeometry& g, LineList& lines) const {
  const TreeLayout& layout = marks_.layout();
  const std::vector<MarkedNode> marked = marks_.MarkedNodes(kind_);
  // `grow` widens the ellipse past the node's own half-width and half-height, in the picture's
  // units; 0 covers the node exactly.
  const auto ellipse = [&](const char* cls, std::uint32_t rank, std::int64_t grow,
                           const std::string& paint) {
    std::string line = "<ellipse class=\"";
    line += cls;
    line += '"';
    AppendAttribute(line, "cx", g.X(layout, kind_, rank));
    AppendAttribute(line, "cy", g.Y(layout, rank));
    AppendAttribute(line, "rx", NodeHalfWidth(layout, rank) + grow);
    AppendAttribute(line, "ry", g.node_half_height + grow);
    line += ' ';
    line += paint;
    line += "/>";
    lines.Add(line);
  };
  // The stack's nodes, each once however often it is on the stack.
  for (const MarkedNode& node : marked) {
    if ((node.marks & kStackMark) != 0) {
      ellipse("step-stack", node.rank, 0,
              "fill=\"" + palette::CssRgb(palette::kStackTint) + "\" fill-opacity=\"0.6\"");
    }
  }
  for (const MarkedNode& node : marked) {
    if ((node.marks & kVisitedMark) == 0) continue;
    std::string line = "<text class=\"step-mark\" fill=\"" +
                       palette::CssRgb(palette::kVisitedMark) + "\" stroke=\"none\"";
    // The dot is anchored 6 units beyond the node's left edge, level with its top, so it stands
    // beside the name and not on it.
    AppendAttribute(line, "x",
                    g.X(layout, kind_, node.rank) - NodeHalfWidth(layout, node.rank) - 6);
    AppendAttribute(line, "y", g.Y(layout, node.rank) - g.node_half_height);
    line += ">\xE2\x80\xA2</text>";  // •
    lines.Add(line);
  }
  // Comes after the tints and dots, so that the veil dims whatever was drawn on the node before
  // it.
  for (const MarkedNode& node : marked) {
    if ((node.marks & kVeilMark) != 0) {
      ellipse("step-veil", node.rank, 2,
              "fill=\"" + palette::CssRgb(palette::kVeil) +
                  "\" fill-opacity=\"0.85\" stroke=\"none\"");
    }
  }
  // Last, so nothing in this layer hides the ring. Its 3-wide stroke is centred on an outline 4
  // units out and so spans 2.5 to 5.5 units from the node, clear of the veil, which ends at 2.
  if (const std::uint32_t cur = marks_.CurRank(); cur != kNoRank) {
    ellipse("step-cur", cur, 4,
            "fill=\"none\" stroke=\"" + palette::CssRgb(palette::kCurRing) +
                "\" stroke-width=\"3\"");
  }
}

void ListSvgAtStep(const TreeLayout& layout, LayoutKind kind, const WalkPlayer& player,
                   LineList& lines) {
  const StepSvgOverlay overlay(layout, kind, player);
  ListSvg(layout, kind, lines, &overlay);
}

}  // namespace lab7
