// The walks of one tree played back from their log: the state after any
// step k, reached by steps forwards or backwards or by a jump. Every part of
// the state is what the logged steps made of it; nothing is walked again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "walk/walk_log.h"

namespace lab7 {

class WalkPlayer {
 public:
  // Starts at step 0, before the reader's first step. The log must outlive
  // the player.
  explicit WalkPlayer(const WalkLog& log);
  WalkPlayer(const WalkPlayer&) = delete;
  WalkPlayer& operator=(const WalkPlayer&) = delete;

  const WalkLog& log() const { return log_; }
  std::uint64_t step() const { return step_; }
  std::uint64_t StepCount() const { return log_.StepCount(); }

  // One step on; only when step() < StepCount().
  void Forward();
  // One step back, restoring the state after the step before; only when
  // step() > 0.
  void Back();
  // To the state after step k (0 <= k <= StepCount()), by the fewest steps:
  // from where it is, or from step 0.
  void JumpTo(std::uint64_t k);

  // The walk step() belongs to (BuildTree at step 0) and what the step did
  // (nothing at step 0).
  WalkRoutine routine() const { return log_.RoutineOf(step_ == 0 ? 1 : step_); }
  std::optional<LoggedStep> action() const {
    if (step_ == 0) return std::nullopt;
    return log_.At(step_);
  }

  // cur, kNoNodeId until the root is made.
  NodeId cur() const { return cur_; }
  // The walk's stack, bottom first.
  const std::vector<NodeId>& stack() const { return stack_; }
  // The nodes the reader has made: 0 to made() - 1.
  NodeId made() const { return made_; }
  // ListPaths' path, from the root, and the length of its text, the names
  // joined by " -> ", in characters.
  const std::vector<NodeId>& path() const { return path_; }
  std::uint64_t PathLength() const { return path_length_; }
  // The node carries ListPaths' visited mark.
  bool Marked(NodeId node) const { return (flags_[node] & kMarked) != 0; }
  // The node is on the path (so is the edge from its parent).
  bool OnPath(NodeId node) const { return (flags_[node] & kOnPath) != 0; }
  // How many times the node is on the stack.
  unsigned Stacked(NodeId node) const { return flags_[node] / kStackedOnce; }
  // Every node's mark, place on the path and count on the stack, a byte a
  // node, so that two states can be compared whole.
  const std::vector<std::uint8_t>& NodeStates() const { return flags_; }

  // The lines written so far, by both listings, and the index of the line
  // this step wrote, if it wrote one.
  std::uint64_t lines_written() const { return lines_; }
  std::optional<std::uint64_t> LineWritten() const;

  // The tokens the reader has read; the last one was cut from the text's
  // 1-based positions [TokenFrom(tokens_read() - 1), TokenTo(...)).
  std::size_t tokens_read() const { return tokens_; }

  // The cur that the last pop or move to the root replaced, kNoNodeId before
  // the first: for a cut, the node it takes off the path.
  NodeId LastOverwritten() const {
    return overwritten_ == 0 ? kNoNodeId : log_.Overwritten(overwritten_ - 1);
  }

 private:
  static constexpr std::uint8_t kMarked = 1;
  static constexpr std::uint8_t kOnPath = 2;
  static constexpr std::uint8_t kStackedOnce = 4;

  void Reset();
  void Apply(LoggedStep step);
  void Undo(LoggedStep step);
  void PathPush(NodeId node);
  void PathPop();

  const WalkLog& log_;
  std::uint64_t step_ = 0;
  NodeId cur_ = kNoNodeId;
  NodeId made_ = 0;
  std::vector<NodeId> stack_;
  std::vector<NodeId> path_;
  std::uint64_t path_length_ = 0;
  std::vector<std::uint8_t> flags_;  // by node: kMarked | kOnPath | stacked
  std::uint64_t lines_ = 0;
  std::size_t tokens_ = 0;
  std::size_t overwritten_ = 0;  // overwriting steps taken
};

}  // namespace lab7
