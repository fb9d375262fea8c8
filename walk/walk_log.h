// The steps of the reader and both listings on one text, kept compactly
// enough to be played forwards and backwards at any size: a byte a step for
// what the step did, and beside it only what a step overwrote and cannot be
// told from the tree (the cur a pop or a move to the root replaced), the
// tree's links, its names' lengths and where each token ended in the text
// (its size a step is in docs/performance.md).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tree/output.h"
#include "tree/reader.h"
#include "tree/tree.h"
#include "tree/walk_observer.h"

namespace lab7 {

// A node, by the order it was made in: the root is 0, and the reader makes
// the nodes in the order of their names in the text. (A picture's layout
// numbers them by rank in symmetric order, with kNoRank for none.)
using NodeId = std::uint32_t;
inline constexpr NodeId kNoNodeId = ~NodeId{0};

// What a logged step did: a WalkAction, with the kind of token read and what
// CutPath changed told apart, so that the step can be undone from the byte.
enum class LoggedStep : std::uint8_t {
  kReadName,
  kReadEmpty,
  kReadBlank,
  kReadEnd,
  kRootMade,
  kPushed,
  kPopped,  // overwrote a cur, kept
  kAddedLeft,
  kAddedRight,
  kLeftEmpty,
  kRightEmpty,
  kMovedToRoot,  // overwrote a cur, kept
  kMovedLeft,
  kMovedRight,
  kPathSet,  // cur is added to the path
  kMarkSet,
  kPathCut,  // the cut changed nothing: the last pop, on the root
  kPathCutUnmarked,           // cur's mark removed; the path kept
  kPathCutShortened,          // the path lost its last node
  kPathCutUnmarkedShortened,  // both
  kLineWritten,
};

// The kind of logged step a walk's step is: `token` is the token a
// kTokenRead read; for kPathCut, whether the cut took cur's mark off and
// whether it shortened the path. Not for kCutStarts, which is no step.
LoggedStep LoggedStepOf(WalkAction action, std::string_view token, bool unmarked,
                        bool shortened);

// The trace of the three walks of one built tree. Steps are numbered from 1,
// as lab7-list --trace numbers them; step 0 is before the first.
class WalkLog {
 public:
  WalkLog() = default;
  WalkLog(const WalkLog&) = delete;
  WalkLog& operator=(const WalkLog&) = delete;
  WalkLog(WalkLog&&) = default;
  WalkLog& operator=(WalkLog&&) = default;

  std::uint64_t StepCount() const { return steps_.size(); }
  // What step k (1 <= k <= StepCount()) did.
  LoggedStep At(std::uint64_t k) const { return steps_[k - 1]; }
  // The first step of each walk: BuildTree's is 1; a walk that took no step
  // starts where the next one does.
  std::uint64_t FirstStepOf(WalkRoutine routine) const {
    return first_step_[static_cast<int>(routine)];
  }
  WalkRoutine RoutineOf(std::uint64_t k) const;
  // The positions a player moves to in large steps from step k: the first
  // step after k that writes a line, and the first step of a walk after k;
  // each 0 when there is none.
  std::uint64_t NextLineStep(std::uint64_t k) const;
  std::uint64_t NextWalkStep(std::uint64_t k) const;

  std::size_t NodeCount() const { return left_.size(); }
  // The finished tree's links; kNoNodeId for "()".
  NodeId Left(NodeId node) const { return left_[node]; }
  NodeId Right(NodeId node) const { return right_[node]; }
  NodeId Parent(NodeId node) const { return parent_[node]; }
  // The length of the node's name as read, in characters.
  std::uint32_t NameLength(NodeId node) const { return name_length_[node]; }
  // The nodes in symmetric order (left, node, right): the i-th is the node
  // of the i-th line of the first listing.
  std::vector<NodeId> SymmetricOrder() const;

  // Tokens are numbered from 0 in the order read; token i was cut from the
  // text's 1-based positions [TokenFrom(i), TokenTo(i)).
  std::size_t TokenCount() const { return token_to_.size(); }
  std::size_t TokenFrom(std::size_t i) const { return i == 0 ? 1 : token_to_[i - 1]; }
  std::size_t TokenTo(std::size_t i) const { return token_to_[i]; }

  // The cur that the i-th overwriting step (kPopped, kMovedToRoot) replaced.
  NodeId Overwritten(std::size_t i) const { return overwritten_[i]; }

  // The memory the log holds, in bytes.
  std::size_t Bytes() const;
  // Gives back what the vectors reserved beyond what they hold.
  void ShrinkToFit();

 private:
  friend class WalkRecorder;

  std::vector<LoggedStep> steps_;
  std::uint64_t first_step_[3] = {1, 1, 1};
  std::vector<NodeId> left_, right_, parent_;
  std::vector<std::uint32_t> name_length_;
  std::vector<std::uint32_t> token_to_;
  std::vector<NodeId> overwritten_;
};

// Records the walks' steps into a log, as they are reported. It follows cur
// and the stack by node id from the steps alone, and checks at every step
// that the id it follows is the node the walk's cur is on.
class WalkRecorder : public WalkObserver {
 public:
  explicit WalkRecorder(WalkLog& log) : log_(log) {}

  void Step(WalkRoutine routine, WalkAction action, const Ttree* tree,
            const TStack& stack, std::string_view text) override;
  void TokenCut(std::size_t from, std::size_t to) override;

  // Every step so far agreed with the walk, and the text and the tree fit
  // the log (a text shorter than 4 GiB, fewer than kNoNodeId nodes).
  bool Faithful() const { return faithful_; }

 private:
  void Add(LoggedStep step) { log_.steps_.push_back(step); }
  void NewNode(const ptree* node, bool right);

  WalkLog& log_;
  WalkRoutine routine_ = WalkRoutine::kBuildTree;
  NodeId cur_ = kNoNodeId;
  std::vector<NodeId> stack_;           // the walk's stack, top last
  std::vector<const ptree*> nodes_;     // by id, to check cur against
  std::size_t tokens_read_ = 0;
  std::size_t cut_path_size_ = 0;       // the path CutPath was given
  bool cut_node_marked_ = false;        // and whether its node was marked
  bool faithful_ = true;
};

// Reads the Windows-1251 text and lists it, as the build command does, into
// `lines`, recording every step into `log`, and returns true. A refused text
// shows its message on `display`; it, and a text or tree too large for the
// log, return false with `log` empty.
bool RecordWalks(std::string_view cp1251, LineList& lines,
                 MessageDisplay& display, WalkLog& log);
// The same for a text of either kind, which the tree read keeps, and gives
// that tree in `tree` as read, its marks gone (nullptr on a refusal): a
// large text is then in memory once, the tree's names being views of it.
bool RecordWalks(std::string&& text, TreeText::Units units, LineList& lines,
                 MessageDisplay& display, WalkLog& log, std::unique_ptr<Ttree>& tree);

}  // namespace lab7
