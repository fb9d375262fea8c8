#include "cli/draw.h"

#include <string>
#include <string_view>
#include <vector>

namespace lab7::cli {
namespace {

struct Glyphs {
  std::string_view middle_branch;  // a left side
  std::string_view last_branch;    // a right side
  std::string_view middle_rule;    // below a left side
  std::string_view no_rule;        // below a right side
  std::string_view empty_side;
  std::string_view ellipsis;
};

// Three columns a level with box drawing; four in ASCII, as tree(1) draws.
constexpr Glyphs kBoxDrawing = {"├─ ", "└─ ", "│  ", "   ", "∅", "…"};
constexpr Glyphs kAscii = {"|-- ", "`-- ", "|   ", "    ", "-", "..."};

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

void DrawTree(const Ttree& tree, std::size_t max_depth,
              DrawCharacters characters, LineList& lines) {
  const Glyphs& glyphs =
      characters == DrawCharacters::kAscii ? kAscii : kBoxDrawing;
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
    line += side.last ? glyphs.last_branch : glyphs.middle_branch;
    if (!IsChild(side.link)) {
      line += glyphs.empty_side;
    } else if (side.depth > max_depth) {
      const std::size_t count = CountNodes(side.link);
      line += glyphs.ellipsis;
      line += ' ';
      line += std::to_string(count);
      line += count == 1 ? " more node" : " more nodes";
    } else {
      line += side.link->name;
      rules += side.last ? glyphs.no_rule : glyphs.middle_rule;
      push_children(side.link, side.depth);
    }
    lines.Add(line);
  }
}

}  // namespace lab7::cli
