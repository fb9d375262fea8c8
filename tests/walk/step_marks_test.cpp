// The marks of every step, where the picture puts them: each mark at the
// node the player says bears it, found by its name in the layout.
#include "walk/step_marks.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>

#include "picture/layout.h"
#include "testing/recorder.h"
#include "tree/reader.h"
#include "walk/walk_log.h"
#include "walk/walk_player.h"

namespace lab7 {
namespace {

// The reader makes its nodes in the order of the text: node id k is the
// k-th letter. Symmetric order is D C E B F A G I H J.
constexpr char kExample[] = "(A(B(C(D()())(E()()))(F()()))(G()(H(I()())(J()())))";

struct Spot {
  double x;
  std::uint32_t depth;
  auto operator<=>(const Spot&) const = default;
};

// Where the symmetric-order layout puts each name: x its rank, y its depth.
const std::map<char, Spot> kWhere = {
    {'D', {0, 3}}, {'C', {1, 2}}, {'E', {2, 3}}, {'B', {3, 1}}, {'F', {4, 2}},
    {'A', {5, 0}}, {'G', {6, 1}}, {'I', {7, 3}}, {'H', {8, 2}}, {'J', {9, 3}}};

char NameOfNode(NodeId node) { return static_cast<char>('A' + node); }

class StepMarksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KeptMessage message;
    BuildTree(tree_, kExample, message);
    ASSERT_NE(tree_, nullptr);
    LayOut(*tree_, layout_);
    testing::Recorder lines;
    ASSERT_TRUE(RecordWalks(kExample, lines, message, log_));
    player_ = std::make_unique<WalkPlayer>(log_);
    marks_ = std::make_unique<StepMarks>(layout_, *player_);
  }

  // The marks drawn, by where they are drawn.
  std::map<Spot, std::uint8_t> Drawn() const {
    std::map<Spot, std::uint8_t> drawn;
    for (const MarkedNode& node : marks_->MarkedNodes(LayoutKind::kSymmetricOrder)) {
      EXPECT_TRUE(drawn.emplace(Spot{node.x, node.depth}, node.marks).second);
      EXPECT_EQ(marks_->MarksOf(node.rank), node.marks);
    }
    return drawn;
  }

  std::unique_ptr<Ttree> tree_;
  TreeLayout layout_;
  WalkLog log_;
  std::unique_ptr<WalkPlayer> player_;
  std::unique_ptr<StepMarks> marks_;
};

TEST_F(StepMarksTest, EachMarkIsAtTheNodeThatBearsIt) {
  for (std::uint64_t k = 0; k <= player_->StepCount(); ++k) {
    player_->JumpTo(k);
    SCOPED_TRACE("step " + std::to_string(k));
    const bool reading = player_->routine() == WalkRoutine::kBuildTree;
    std::map<Spot, std::uint8_t> want;
    for (NodeId node = 0; node < log_.NodeCount(); ++node) {
      std::uint8_t m = 0;
      if (reading && node >= player_->made()) {
        m = kVeilMark;
      } else {
        if (node == player_->cur()) m |= kCurMark;
        if (player_->Stacked(node) > 0) m |= kStackMark;
        if (player_->OnPath(node)) m |= kPathMark;
        if (player_->Marked(node)) m |= kVisitedMark;
      }
      if (m != 0) want[kWhere.at(NameOfNode(node))] = m;
    }
    EXPECT_EQ(Drawn(), want);
    const std::uint32_t cur = marks_->CurRank();
    ASSERT_EQ(cur == kNoRank, player_->cur() == kNoNodeId);
    if (cur != kNoRank) {
      const Spot at{layout_.x(LayoutKind::kSymmetricOrder, cur), layout_.depth(cur)};
      EXPECT_EQ(at, kWhere.at(NameOfNode(player_->cur())));
    }
  }
}

// A few steps told by hand: before the first step all is veiled; the first
// path ListPaths writes lies along A, B, C, D with cur on D; at the end the
// root alone is on the path, and nothing is veiled.
TEST_F(StepMarksTest, StepsToldByHand) {
  std::map<Spot, std::uint8_t> all_veiled;
  for (const auto& [name, at] : kWhere) all_veiled[at] = kVeilMark;
  EXPECT_EQ(Drawn(), all_veiled);

  std::uint64_t first_path_line = 0;
  for (std::uint64_t k = log_.FirstStepOf(WalkRoutine::kListPaths); k <= log_.StepCount(); ++k) {
    if (log_.At(k) == LoggedStep::kLineWritten) {
      first_path_line = k;
      break;
    }
  }
  ASSERT_NE(first_path_line, 0u);
  player_->JumpTo(first_path_line);
  std::set<Spot> on_path;
  std::set<Spot> stacked;
  for (const auto& [at, marks] : Drawn()) {
    if ((marks & kPathMark) != 0) on_path.insert(at);
    if ((marks & kStackMark) != 0) stacked.insert(at);
  }
  EXPECT_EQ(on_path, (std::set<Spot>{kWhere.at('A'), kWhere.at('B'), kWhere.at('C'),
                                     kWhere.at('D')}));
  EXPECT_EQ(marks_->MarksOf(0) & (kCurMark | kPathMark), kCurMark | kPathMark);  // D
  EXPECT_FALSE(stacked.empty());

  player_->JumpTo(player_->StepCount());
  on_path.clear();
  for (const auto& [at, marks] : Drawn()) {
    EXPECT_EQ(marks & kVeilMark, 0);
    if ((marks & kPathMark) != 0) on_path.insert(at);
  }
  EXPECT_EQ(on_path, std::set<Spot>{kWhere.at('A')});
  EXPECT_EQ(marks_->CurRank(), 5u);  // A
}

}  // namespace
}  // namespace lab7
