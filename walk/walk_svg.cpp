#include "walk/walk_svg.h"

#include <algorithm>
#include <string>

namespace lab7 {

StepSvgOverlay::StepSvgOverlay(const TreeLayout& layout, LayoutKind kind,
                               const WalkPlayer& player)
    : layout_(layout), kind_(kind), player_(player) {
  const std::vector<NodeId> order = player.log().SymmetricOrder();
  rank_of_.resize(order.size());
  for (std::uint32_t rank = 0; rank < order.size(); ++rank) rank_of_[order[rank]] = rank;
}

void StepSvgOverlay::UnderNodes(const PictureGeometry& g, LineList& lines) const {
  const auto edge = [&](std::uint32_t from, std::uint32_t to) {
    std::string line = "<line";
    AppendAttribute(line, "x1", g.X(layout_, kind_, from));
    AppendAttribute(line, "y1", g.Y(layout_, from));
    AppendAttribute(line, "x2", g.X(layout_, kind_, to));
    AppendAttribute(line, "y2", g.Y(layout_, to));
    line += "/>";
    lines.Add(line);
  };
  // The edges to the nodes the reader has not made yet, veiled.
  if (player_.routine() == WalkRoutine::kBuildTree && player_.made() < rank_of_.size()) {
    lines.Add("<g class=\"step-veil\" stroke=\"rgb(192,220,192)\" stroke-opacity=\"0.85\" "
              "stroke-width=\"3\">");
    for (NodeId node = std::max<NodeId>(player_.made(), 1); node < rank_of_.size(); ++node) {
      edge(rank_of_[player_.log().Parent(node)], rank_of_[node]);
    }
    lines.Add("</g>");
  }
  const auto& path = player_.path();
  if (path.size() < 2) return;
  lines.Add("<g class=\"step-path\" stroke=\"rgb(0,128,128)\" stroke-width=\"5\" "
            "stroke-linecap=\"round\">");
  for (std::size_t i = 1; i < path.size(); ++i) edge(rank_of_[path[i - 1]], rank_of_[path[i]]);
  lines.Add("</g>");
}

void StepSvgOverlay::OverNodes(const PictureGeometry& g, LineList& lines) const {
  const std::size_t n = rank_of_.size();
  const auto ellipse = [&](const char* cls, NodeId node, std::int64_t grow, const char* paint) {
    const std::uint32_t rank = rank_of_[node];
    std::string line = "<ellipse class=\"";
    line += cls;
    line += '"';
    AppendAttribute(line, "cx", g.X(layout_, kind_, rank));
    AppendAttribute(line, "cy", g.Y(layout_, rank));
    AppendAttribute(line, "rx", NodeHalfWidth(layout_, rank) + grow);
    AppendAttribute(line, "ry", g.node_half_height + grow);
    line += ' ';
    line += paint;
    line += "/>";
    lines.Add(line);
  };
  // The stack's nodes, each once however often it is on the stack.
  for (NodeId node = 0; node < n; ++node) {
    if (player_.Stacked(node) > 0) {
      ellipse("step-stack", node, 0, "fill=\"rgb(166,202,240)\" fill-opacity=\"0.6\"");
    }
  }
  for (NodeId node = 0; node < n; ++node) {
    if (!player_.Marked(node)) continue;
    const std::uint32_t rank = rank_of_[node];
    std::string line = "<text class=\"step-mark\" fill=\"rgb(0,128,128)\" stroke=\"none\"";
    AppendAttribute(line, "x", g.X(layout_, kind_, rank) - NodeHalfWidth(layout_, rank) - 6);
    AppendAttribute(line, "y", g.Y(layout_, rank) - g.node_half_height);
    line += ">\xE2\x80\xA2</text>";  // •
    lines.Add(line);
  }
  if (player_.routine() == WalkRoutine::kBuildTree) {
    for (NodeId node = player_.made(); node < n; ++node) {
      ellipse("step-veil", node, 2,
              "fill=\"rgb(192,220,192)\" fill-opacity=\"0.85\" stroke=\"none\"");
    }
  }
  if (player_.cur() != kNoNodeId) {
    ellipse("step-cur", player_.cur(), 4,
            "fill=\"none\" stroke=\"rgb(240,120,0)\" stroke-width=\"2.5\"");
  }
}

void ListSvgAtStep(const TreeLayout& layout, LayoutKind kind, const WalkPlayer& player,
                   LineList& lines) {
  const StepSvgOverlay overlay(layout, kind, player);
  ListSvg(layout, kind, lines, &overlay);
}

}  // namespace lab7
