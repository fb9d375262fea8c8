#include "tree/listings.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "tree/copy_bytes.h"

namespace lab7 {
namespace {

// Each listing is one loop, compiled for each kind of observer.
template <typename Observer>
void ListInOrderWatched(Ttree* tree, LineList& lines, Observer& observer) {
  if (tree == nullptr || tree->root == nullptr) return;
  // The stack holds the nodes whose name is not yet listed, innermost on top.
  TStack stack;
  const auto step = [&](WalkAction action, std::string_view text = {}) {
    observer.Step(WalkRoutine::kListInOrder, action, tree, stack, text);
  };
  tree->cur = tree->root;
  step(WalkAction::kMovedToRoot);
  stack.Push(tree->cur);
  step(WalkAction::kPushed);
  bool just_reached = true;
  while (stack.NotEmpty()) {
    if (just_reached && tree->cur->left != EmptyLink) {
      tree->cur = tree->cur->left;
      step(WalkAction::kMovedLeft);
      stack.Push(tree->cur);
      step(WalkAction::kPushed);
    } else {
      tree->cur = stack.Pop();
      step(WalkAction::kPopped);
      lines.Add(tree->cur->name);
      step(WalkAction::kLineWritten, tree->cur->name);
      just_reached = tree->cur->right != EmptyLink;
      if (just_reached) {
        tree->cur = tree->cur->right;
        step(WalkAction::kMovedRight);
        stack.Push(tree->cur);
        step(WalkAction::kPushed);
      }
    }
  }
}

}  // namespace

void ListInOrder(Ttree* tree, LineList& lines) {
  static NoWalkObserver none;  // as in BuildTree: the call is then a jump
  ListInOrderWatched(tree, lines, none);
}

void ListInOrder(Ttree* tree, LineList& lines, WalkObserver& observer) {
  ListInOrderWatched(tree, lines, observer);
}

namespace {

template <typename Observer>
void ListPathsWatched(Ttree* tree, LineList& lines, Observer& observer) {
  if (tree == nullptr || tree->root == nullptr) return;
  // Below the root's own first push, the stack holds the ancestors of cur,
  // its parent on top; `path` names the nodes from the root to cur.
  TStack stack;
  const auto step = [&](WalkAction action, std::string_view text = {}) {
    observer.Step(WalkRoutine::kListPaths, action, tree, stack, text);
  };
  tree->cur = tree->root;
  step(WalkAction::kMovedToRoot);
  stack.Push(tree->cur);
  step(WalkAction::kPushed);
  // Room for the longest path there can be, taken at once: the pages past
  // the longest path the tree has are never touched.
  char* const path =
      tree->WalkRoom(tree->NameLength() + kPathSeparator.size() * tree->NodeCount());
  std::size_t length = tree->cur->name.size();
  CopyBytes(path, tree->cur->name.data(), length);
  const auto path_text = [&] { return std::string_view(path, length); };
  step(WalkAction::kPathSet, path_text());
  // How much of `path` is still as it was at the last line added: the hint
  // that lets a compact line list keep only what changed.
  std::size_t unchanged = 0;
  while (stack.NotEmpty()) {
    ptree* const cur = tree->cur;
    ptree* next = nullptr;
    if (cur->left != EmptyLink && !tree->LeftVisited()) {
      next = cur->left;
    } else if (cur->right != EmptyLink && !tree->RightVisited()) {
      next = cur->right;
    }
    if (next != nullptr) {
      stack.Push(cur);
      step(WalkAction::kPushed);
      tree->cur = next;
      step(next == cur->left ? WalkAction::kMovedLeft
                             : WalkAction::kMovedRight);
      std::memcpy(path + length, kPathSeparator.data(), kPathSeparator.size());
      length += kPathSeparator.size();
      CopyBytes(path + length, next->name.data(), next->name.size());
      length += next->name.size();
      step(WalkAction::kPathSet, path_text());
      tree->MarkVisited();
      step(WalkAction::kMarkSet);
    } else {
      if (cur->left == EmptyLink && cur->right == EmptyLink) {
        lines.NextSharesPrefix(unchanged);
        lines.Add(path_text());
        step(WalkAction::kLineWritten, path_text());
        unchanged = length;
      }
      tree->cur = stack.Pop();
      step(WalkAction::kPopped);
      step(WalkAction::kCutStarts, path_text());
      // Unmarks the node returned to, so it will be entered once more.
      CutPath(length, tree->cur, cur);
      step(WalkAction::kPathCut, path_text());
      unchanged = std::min(unchanged, length);
    }
  }
}

}  // namespace

void ListPaths(Ttree* tree, LineList& lines) {
  static NoWalkObserver none;
  ListPathsWatched(tree, lines, none);
}

void ListPaths(Ttree* tree, LineList& lines, WalkObserver& observer) {
  ListPathsWatched(tree, lines, observer);
}

}  // namespace lab7
