/*
 * Turns the step the player stands on into mark bits for the picture, inverting the log's
 * symmetric order so that ranks and node ids convert both ways. The queries read the player
 * afresh, so they follow it as it moves, while the two rank tables are filled once, at
 * construction.
 */
#include "walk/step_marks.h"

namespace lab7 {

StepMarks::StepMarks(const TreeLayout& layout, const WalkPlayer& player)
    : layout_(layout), player_(player), node_of_(player.log().SymmetricOrder()) {
  rank_of_.resize(node_of_.size());
  for (std::uint32_t rank = 0; rank < node_of_.size(); ++rank) rank_of_[node_of_[rank]] = rank;
}

// Node ids follow the order of making, so while reading with made() at 3, nodes 0 to 2 get their
// usual marks and node 3 onwards bears the veil alone.
std::uint8_t StepMarks::MarksOfNode(NodeId node, bool reading) const {
  // Before its first step the reader has made nothing either.
  if (reading && node >= player_.made()) return kVeilMark;
  std::uint8_t marks = 0;
  if (node == player_.cur()) marks |= kCurMark;
  if (player_.Stacked(node) > 0) marks |= kStackMark;
  if (player_.OnPath(node)) marks |= kPathMark;
  if (player_.Marked(node)) marks |= kVisitedMark;
  return marks;
}

std::uint8_t StepMarks::MarksOf(std::uint32_t rank) const {
  return MarksOfNode(node_of_[rank], Reading());
}

void StepMarks::MarksOf(std::span<const std::uint32_t> ranks,
                        std::vector<std::uint8_t>& out) const {
  const bool reading = Reading();
  out.resize(ranks.size());
  for (std::size_t i = 0; i < ranks.size(); ++i) out[i] = MarksOfNode(node_of_[ranks[i]], reading);
}

std::uint32_t StepMarks::CurRank() const {
  return player_.cur() == kNoNodeId ? kNoRank : rank_of_[player_.cur()];
}

std::vector<MarkedNode> StepMarks::MarkedNodes(LayoutKind kind) const {
  std::vector<MarkedNode> marked;
  const bool reading = Reading();
  for (NodeId node = 0; node < node_of_.size(); ++node) {
    const std::uint8_t marks = MarksOfNode(node, reading);
    if (marks == 0) continue;
    const std::uint32_t rank = rank_of_[node];
    marked.push_back({rank, marks, layout_.x(kind, rank), layout_.depth(rank)});
  }
  return marked;
}

}  // namespace lab7
