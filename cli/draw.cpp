#include "cli/draw.h"

#include <string>
#include <string_view>
#include <vector>

namespace lab7::cli {
namespace {

constexpr std::string_view kMiddleBranch = "├─ ";  // a left side
constexpr std::string_view kLastBranch = "└─ ";    // a right side
constexpr std::string_view kMiddleRule = "│  ";    // below a left side
constexpr std::string_view kNoRule = "   ";        // below a right side
constexpr std::string_view kEmptySide = "∅";

std::size_t CountNodes(const ptree* subtree) {
  std::size_t count = 0;
  std::vector<const ptree*> stack{subtree};
  while (!stack.empty()) {
    const ptree* node = stack.back();
    stack.pop_back();
    ++count;
    for (const ptree* child : {node->left, node->right}) {
      if (IsChild(child)) stack.push_back(child);
    }
  }
  return count;
}

}  // namespace

void DrawTree(const Ttree& tree, std::size_t max_depth, LineList& lines) {
  // The sides still to draw, the next in preorder on top. Each keeps how
  // much of `rules` its ancestors drew: the columns left of its branch.
  struct Side {
    const ptree* link;
    std::size_t depth;
    bool last;
    std::size_t rules_length;
  };
  std::vector<Side> stack;
  std::string rules;
  std::string line;
  auto push_children = [&](const ptree* node, std::size_t depth) {
    if (!IsChild(node->left) && !IsChild(node->right)) return;
    stack.push_back({node->right, depth + 1, true, rules.size()});
    stack.push_back({node->left, depth + 1, false, rules.size()});
  };

  lines.Add(tree.root->name);
  push_children(tree.root, 0);
  while (!stack.empty()) {
    const Side side = stack.back();
    stack.pop_back();
    rules.resize(side.rules_length);
    line = rules;
    line += side.last ? kLastBranch : kMiddleBranch;
    if (!IsChild(side.link)) {
      line += kEmptySide;
    } else if (side.depth > max_depth) {
      const std::size_t count = CountNodes(side.link);
      line += "… " + std::to_string(count) + (count == 1 ? " more node" : " more nodes");
    } else {
      line += side.link->name;
      rules += side.last ? kNoRule : kMiddleRule;
      push_children(side.link, side.depth);
    }
    lines.Add(line);
  }
}

}  // namespace lab7::cli
