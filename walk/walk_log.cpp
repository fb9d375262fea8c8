/*
 * Runs the reader and both walks once under a recorder that turns their calls into a compact log,
 * and answers questions about that log. The recorder follows the real cur and stack with its own,
 * held as node ids, and compares its cur with the real one after a step is added. A mismatch
 * clears faithful_, which stops the recording and makes RecordWalks return an empty log and no
 * tree. Steps are numbered from 1, so step k is steps_[k - 1].
 */
#include "walk/walk_log.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "tree/listings.h"
#include "tree/reader.h"

namespace lab7 {

LoggedStep LoggedStepOf(WalkAction action, std::string_view token, bool unmarked,
                        bool shortened) {
  switch (action) {
    case WalkAction::kTokenRead:
      // The empty token must be tested first, as front() needs at least one character.
      if (token.empty()) return LoggedStep::kReadBlank;
      if (token.front() == EndToken[0]) return LoggedStep::kReadEnd;
      if (token.front() == EmptyToken[0]) return LoggedStep::kReadEmpty;
      return LoggedStep::kReadName;
    case WalkAction::kRootMade: return LoggedStep::kRootMade;
    case WalkAction::kPushed: return LoggedStep::kPushed;
    case WalkAction::kPopped: return LoggedStep::kPopped;
    case WalkAction::kAddedLeft: return LoggedStep::kAddedLeft;
    case WalkAction::kAddedRight: return LoggedStep::kAddedRight;
    case WalkAction::kLeftEmpty: return LoggedStep::kLeftEmpty;
    case WalkAction::kRightEmpty: return LoggedStep::kRightEmpty;
    case WalkAction::kMovedToRoot: return LoggedStep::kMovedToRoot;
    case WalkAction::kMovedLeft: return LoggedStep::kMovedLeft;
    case WalkAction::kMovedRight: return LoggedStep::kMovedRight;
    case WalkAction::kPathSet: return LoggedStep::kPathSet;
    case WalkAction::kMarkSet: return LoggedStep::kMarkSet;
    case WalkAction::kPathCut:
      // Whether a mark was removed and whether the path got shorter are folded into the kind
      // itself, so a cut needs no data beside its step.
      return unmarked ? (shortened ? LoggedStep::kPathCutUnmarkedShortened
                                   : LoggedStep::kPathCutUnmarked)
                      : (shortened ? LoggedStep::kPathCutShortened : LoggedStep::kPathCut);
    case WalkAction::kLineWritten: return LoggedStep::kLineWritten;
    // Not a step of its own: the recorder returns before it would ask for this kind.
    case WalkAction::kCutStarts: break;
  }
  return LoggedStep::kLineWritten;
}

// Tried from the last routine back. If ListInOrder starts at step 21 and ListPaths at 40, step 25
// fails the first test and passes the second.
WalkRoutine WalkLog::RoutineOf(std::uint64_t k) const {
  if (k >= FirstStepOf(WalkRoutine::kListPaths)) return WalkRoutine::kListPaths;
  if (k >= FirstStepOf(WalkRoutine::kListInOrder)) return WalkRoutine::kListInOrder;
  return WalkRoutine::kBuildTree;
}

std::uint64_t WalkLog::NextLineStep(std::uint64_t k) const {
  if (k >= StepCount()) return 0;
  // Index k holds step k + 1, so the search starts just after step k. A line found at index 7 is
  // step 8; 0 means there is none.
  const auto found = std::find(steps_.begin() + static_cast<std::ptrdiff_t>(k), steps_.end(),
                               LoggedStep::kLineWritten);
  return found == steps_.end() ? 0 : static_cast<std::uint64_t>(found - steps_.begin()) + 1;
}

std::uint64_t WalkLog::NextWalkStep(std::uint64_t k) const {
  for (const WalkRoutine routine : {WalkRoutine::kListInOrder, WalkRoutine::kListPaths}) {
    const std::uint64_t first = FirstStepOf(routine);
    if (first > k && first <= StepCount()) return first;
  }
  return 0;
}

std::vector<NodeId> WalkLog::SymmetricOrder() const {
  std::vector<NodeId> order;
  if (NodeCount() == 0) return order;
  order.reserve(NodeCount());
  // The nodes reached whose names are not listed yet, the innermost on top.
  std::vector<NodeId> pending;
  // Node 0 is the root, the first one made. With 1 as its left child and 2 as its right, 0 and 1
  // go on pending, 1 and 0 come off, then 2 is reached: the order is 1, 0, 2. The explicit stack
  // keeps a deep tree from using up the call stack.
  NodeId node = 0;
  while (node != kNoNodeId || !pending.empty()) {
    if (node != kNoNodeId) {
      pending.push_back(node);
      node = left_[node];
    } else {
      node = pending.back();
      pending.pop_back();
      order.push_back(node);
      node = right_[node];
    }
  }
  return order;
}

// Counts capacity, not size, so the figure includes spare room until ShrinkToFit is called.
std::size_t WalkLog::Bytes() const {
  return steps_.capacity() * sizeof(LoggedStep) +
         (left_.capacity() + right_.capacity() + parent_.capacity() +
          overwritten_.capacity()) * sizeof(NodeId) +
         (token_to_.capacity() + name_length_.capacity()) * sizeof(std::uint32_t);
}

void WalkLog::ShrinkToFit() {
  steps_.shrink_to_fit();
  left_.shrink_to_fit();
  right_.shrink_to_fit();
  parent_.shrink_to_fit();
  name_length_.shrink_to_fit();
  token_to_.shrink_to_fit();
  overwritten_.shrink_to_fit();
}

void WalkRecorder::TokenCut(std::size_t from, std::size_t to) {
  // Only the ends are stored, so each token must start where the last one ended, the first at 1.
  // Ends 4 and 6 stand for the tokens from 1 to 4 and from 4 to 6.
  const std::size_t expected_from =
      log_.token_to_.empty() ? 1 : log_.token_to_.back();
  if (from != expected_from || to < from ||
      to > std::numeric_limits<std::uint32_t>::max()) {
    faithful_ = false;
    return;
  }
  log_.token_to_.push_back(static_cast<std::uint32_t>(to));
}

void WalkRecorder::NewNode(const ptree* node, bool right) {
  // kNoNodeId stands for no node, so it must not be given out as an id.
  if (nodes_.size() >= kNoNodeId) {
    faithful_ = false;
    return;
  }
  const auto id = static_cast<NodeId>(nodes_.size());
  nodes_.push_back(node);
  log_.left_.push_back(kNoNodeId);
  log_.right_.push_back(kNoNodeId);
  log_.parent_.push_back(cur_);
  // The name is as read: the path walk has not marked it yet.
  log_.name_length_.push_back(static_cast<std::uint32_t>(
      std::min<std::size_t>(node->name.size(), std::numeric_limits<std::uint32_t>::max())));
  // cur_ is still the parent here, or kNoNodeId for the root, so the link must be set before cur_
  // moves to the new node.
  if (cur_ != kNoNodeId) (right ? log_.right_ : log_.left_)[cur_] = id;
  cur_ = id;
}

void WalkRecorder::Step(WalkRoutine routine, WalkAction action,
                        const Ttree* tree, const TStack&,
                        std::string_view text) {
  if (!faithful_) return;
  const ptree* const cur = tree != nullptr ? tree->cur : nullptr;
  // The cut is about to change the path and perhaps the mark, so their state is noted now for
  // kPathCut to compare with. No step is logged.
  if (action == WalkAction::kCutStarts) {
    cut_path_size_ = text.size();
    cut_node_marked_ = IsVisited(cur->name);
    return;
  }
  if (routine != routine_) {
    // Each walk makes its own stack and leaves it empty.
    if (routine < routine_ || !stack_.empty()) faithful_ = false;
    // The step about to be added is the routine's first: after 20 steps it is 21. A routine that
    // was jumped over gets the same number and so holds no steps.
    for (int r = static_cast<int>(routine_) + 1; r <= static_cast<int>(routine); ++r) {
      log_.first_step_[r] = log_.steps_.size() + 1;
    }
    routine_ = routine;
  }
  switch (action) {
    case WalkAction::kTokenRead:
      // Each token read was cut just before.
      if (log_.token_to_.size() != ++tokens_read_) faithful_ = false;
      Add(LoggedStepOf(action, text, false, false));
      break;
    case WalkAction::kRootMade:
      NewNode(cur, false);
      Add(LoggedStep::kRootMade);
      break;
    case WalkAction::kPushed:
      stack_.push_back(cur_);
      Add(LoggedStep::kPushed);
      break;
    case WalkAction::kPopped:
      if (stack_.empty()) {
        faithful_ = false;
        return;
      }
      // The links do not tell where cur was before a pop or a return to the root, so those two
      // steps save it, in step order. A move to a child needs no entry, as parent_ leads back.
      log_.overwritten_.push_back(cur_);
      cur_ = stack_.back();
      stack_.pop_back();
      Add(LoggedStep::kPopped);
      break;
    case WalkAction::kAddedLeft:
    case WalkAction::kAddedRight: {
      const bool right = action == WalkAction::kAddedRight;
      NewNode(cur, right);
      Add(right ? LoggedStep::kAddedRight : LoggedStep::kAddedLeft);
      break;
    }
    case WalkAction::kLeftEmpty:
      Add(LoggedStep::kLeftEmpty);
      break;
    case WalkAction::kRightEmpty:
      Add(LoggedStep::kRightEmpty);
      break;
    case WalkAction::kMovedToRoot:
      log_.overwritten_.push_back(cur_);
      cur_ = 0;
      Add(LoggedStep::kMovedToRoot);
      break;
    case WalkAction::kMovedLeft:
    case WalkAction::kMovedRight: {
      const bool right = action == WalkAction::kMovedRight;
      // A missing child gives kNoNodeId, which the comparison at the end catches if the real cur
      // is on a node.
      cur_ = cur_ == kNoNodeId ? kNoNodeId : (right ? log_.right_ : log_.left_)[cur_];
      Add(right ? LoggedStep::kMovedRight : LoggedStep::kMovedLeft);
      break;
    }
    case WalkAction::kPathSet:
      Add(LoggedStep::kPathSet);
      break;
    case WalkAction::kMarkSet:
      Add(LoggedStep::kMarkSet);
      break;
    case WalkAction::kPathCut: {
      // The player undoes a shortening cut with the cur of the pop before.
      if (log_.steps_.empty() || log_.steps_.back() != LoggedStep::kPopped) {
        faithful_ = false;
      }
      const bool unmarked = cut_node_marked_ && !IsVisited(cur->name);
      // Cutting "a -> b" to "a" takes the size from 6 to 1, which counts as shortened; an equal
      // size means that no name was cut off.
      const bool shortened = text.size() < cut_path_size_;
      Add(LoggedStepOf(action, text, unmarked, shortened));
      break;
    }
    case WalkAction::kLineWritten:
      Add(LoggedStep::kLineWritten);
      break;
    case WalkAction::kCutStarts:
      break;
  }
  // Both must be on the same node, or both on none, as before the root is made.
  if (cur_ == kNoNodeId ? cur != nullptr : nodes_[cur_] != cur) faithful_ = false;
}

// Copies the text because the other overload takes it over, and drops the tree on return.
bool RecordWalks(std::string_view cp1251, LineList& lines,
                 MessageDisplay& display, WalkLog& log) {
  std::unique_ptr<Ttree> tree;
  return RecordWalks(std::string(cp1251), TreeText::Units::kWindows1251, lines, display, log,
                     tree);
}

bool RecordWalks(std::string&& text, TreeText::Units units, LineList& lines,
                 MessageDisplay& display, WalkLog& log, std::unique_ptr<Ttree>& tree) {
  // The recorder appends and numbers steps by the log's size, so it must start from an empty log.
  log = WalkLog();
  WalkRecorder recorder(log);
  BuildTree(tree, std::move(text), units, display, recorder);
  if (tree != nullptr) {
    ListInOrder(tree.get(), lines, recorder);
    ListPaths(tree.get(), lines, recorder);
  }
  // If the recorder lost track, the walks have already written to `lines`; only the log and the
  // tree are taken back.
  if (tree == nullptr || !recorder.Faithful()) {
    log = WalkLog();
    tree.reset();
    return false;
  }
  // The leaves keep the marks that the path walk left on them.
  tree->ForEachNode([](ptree& node) {
    if (IsVisited(node.name)) node.name.remove_prefix(1);
  });
  log.ShrinkToFit();
  return true;
}

}  // namespace lab7
