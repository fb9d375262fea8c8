/*
 * Replays a log as a state machine: Forward, Back and JumpTo choose the steps, and Apply or Undo
 * turns each one into a change of cur, the stack, the path, the node flags and the counters. Undo
 * has to mirror Apply case by case, or a step on and back would not restore the state. A cur lost
 * to a pop or a move to the root comes back from the log's overwritten ids, with overwritten_ as
 * the index both directions share; the other moves are undone through parent links.
 */
#include "walk/walk_player.h"

#include <algorithm>
#include <cassert>

#include "tree/listings.h"

namespace lab7 {

WalkPlayer::WalkPlayer(const WalkLog& log)
    : log_(log), flags_(log.NodeCount(), 0) {}

void WalkPlayer::Reset() {
  step_ = 0;
  cur_ = kNoNodeId;
  made_ = 0;
  stack_.clear();
  path_.clear();
  path_length_ = 0;
  // Refilled and not cleared, since flags_ is indexed by node id and must keep its byte for each
  // node.
  std::fill(flags_.begin(), flags_.end(), 0);
  lines_ = 0;
  tokens_ = 0;
  overwritten_ = 0;
}

void WalkPlayer::PathPush(NodeId node) {
  if (!path_.empty()) path_length_ += kPathSeparator.size();
  path_length_ += log_.NameLength(node);
  path_.push_back(node);
  flags_[node] |= kOnPath;
}

void WalkPlayer::PathPop() {
  const NodeId node = path_.back();
  path_.pop_back();
  // The name brought a separator with it unless it was the first, so the emptiness test has to
  // follow pop_back. With names A and B the length is 1 + 4 + 1 = 6; popping B takes off 1 + 4,
  // and popping A the last 1.
  path_length_ -= log_.NameLength(node) + (path_.empty() ? 0 : kPathSeparator.size());
  flags_[node] &= ~kOnPath;
}

void WalkPlayer::Apply(LoggedStep step) {
  switch (step) {
    case LoggedStep::kReadName:
    case LoggedStep::kReadEmpty:
    case LoggedStep::kReadBlank:
    case LoggedStep::kReadEnd:
      ++tokens_;
      break;
    case LoggedStep::kRootMade:
      made_ = 1;
      cur_ = 0;
      break;
    case LoggedStep::kPushed:
      stack_.push_back(cur_);
      flags_[cur_] += kStackedOnce;
      break;
    case LoggedStep::kPopped:
      ++overwritten_;
      cur_ = stack_.back();
      stack_.pop_back();
      flags_[cur_] -= kStackedOnce;
      break;
    case LoggedStep::kAddedLeft:
    case LoggedStep::kAddedRight:
      cur_ = made_++;
      break;
    case LoggedStep::kLeftEmpty:
    case LoggedStep::kRightEmpty:
      break;
    case LoggedStep::kMovedToRoot:
      ++overwritten_;
      cur_ = 0;
      break;
    case LoggedStep::kMovedLeft:
      cur_ = log_.Left(cur_);
      break;
    case LoggedStep::kMovedRight:
      cur_ = log_.Right(cur_);
      break;
    case LoggedStep::kPathSet:
      PathPush(cur_);
      break;
    case LoggedStep::kMarkSet:
      flags_[cur_] |= kMarked;
      break;
    case LoggedStep::kPathCutUnmarkedShortened:
      flags_[cur_] &= ~kMarked;
      [[fallthrough]];
    case LoggedStep::kPathCutShortened:
      PathPop();
      break;
    case LoggedStep::kPathCutUnmarked:
      flags_[cur_] &= ~kMarked;
      break;
    case LoggedStep::kPathCut:
      break;
    case LoggedStep::kLineWritten:
      ++lines_;
      break;
  }
}

void WalkPlayer::Undo(LoggedStep step) {
  switch (step) {
    case LoggedStep::kReadName:
    case LoggedStep::kReadEmpty:
    case LoggedStep::kReadBlank:
    case LoggedStep::kReadEnd:
      --tokens_;
      break;
    case LoggedStep::kRootMade:
      made_ = 0;
      cur_ = kNoNodeId;
      break;
    case LoggedStep::kPushed:
      flags_[stack_.back()] -= kStackedOnce;
      stack_.pop_back();
      break;
    case LoggedStep::kPopped:
      // cur_ is still the popped node here, so it must go back on the stack before the next line
      // but one replaces it.
      stack_.push_back(cur_);
      flags_[cur_] += kStackedOnce;
      cur_ = log_.Overwritten(--overwritten_);
      break;
    case LoggedStep::kAddedLeft:
    case LoggedStep::kAddedRight:
      // The node added last has the highest id, so lowering made_ drops exactly this one.
      cur_ = log_.Parent(cur_);
      --made_;
      break;
    case LoggedStep::kLeftEmpty:
    case LoggedStep::kRightEmpty:
      break;
    case LoggedStep::kMovedToRoot:
      cur_ = log_.Overwritten(--overwritten_);
      break;
    case LoggedStep::kMovedLeft:
    case LoggedStep::kMovedRight:
      cur_ = log_.Parent(cur_);
      break;
    case LoggedStep::kPathSet:
      PathPop();
      break;
    case LoggedStep::kMarkSet:
      flags_[cur_] &= ~kMarked;
      break;
    case LoggedStep::kPathCutUnmarkedShortened:
      flags_[cur_] |= kMarked;
      [[fallthrough]];
    case LoggedStep::kPathCutShortened: {
      // The cut follows the pop that left the node it takes off the path:
      // the cur that pop overwrote.
      PathPush(LastOverwritten());
      break;
    }
    case LoggedStep::kPathCutUnmarked:
      flags_[cur_] |= kMarked;
      break;
    case LoggedStep::kPathCut:
      break;
    case LoggedStep::kLineWritten:
      --lines_;
      break;
  }
}

void WalkPlayer::Forward() {
  assert(step_ < StepCount());
  // Steps count from 1, so step_ moves first and then names the step to apply; Back undoes step_
  // before lowering it.
  Apply(log_.At(++step_));
}

void WalkPlayer::Back() {
  assert(step_ > 0);
  Undo(log_.At(step_--));
}

void WalkPlayer::JumpTo(std::uint64_t k) {
  assert(k <= StepCount());
  // Starting over pays only when k is nearer to 0 than to step_. From step 100 to 30, 30 steps
  // applied beat 70 undone; to 60, the 40 undone are fewer.
  if (k < step_ && k < step_ - k) Reset();
  while (step_ < k) Apply(log_.At(++step_));
  while (step_ > k) Undo(log_.At(step_--));
}

std::optional<std::uint64_t> WalkPlayer::LineWritten() const {
  if (step_ == 0 || log_.At(step_) != LoggedStep::kLineWritten) return std::nullopt;
  // Apply has already counted this line, so its index from 0 is one less.
  return lines_ - 1;
}

}  // namespace lab7
