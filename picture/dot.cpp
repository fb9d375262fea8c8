#include "picture/dot.h"

#include <cstddef>
#include <string>
#include <vector>

namespace lab7 {
namespace {

void AppendId(std::string& out, std::size_t id) {
  out += 'n';
  out += std::to_string(id);
}

// A DOT quoted string that Graphviz draws as written: the quote and the
// backslash are escaped, and '&' is written as "&amp;", since Graphviz reads
// entities such as "&lt;" in labels. Every other byte stands for itself.
void AppendQuoted(std::string& out, std::string_view text) {
  // Sized at once, with room for the line's end: a long name would
  // otherwise be copied as the line grows.
  constexpr std::size_t kLineEnd = 16;
  std::size_t size = out.size() + text.size() + 2 + kLineEnd;
  for (char c : text) size += c == '&' ? 4 : c == '"' || c == '\\' ? 1 : 0;
  out.reserve(size);
  out += '"';
  for (char c : text) {
    if (c == '&') {
      out += "&amp;";
      continue;
    }
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  out += '"';
}

}  // namespace

void ListDot(const Ttree* tree, LineList& lines) {
  if (tree == nullptr || tree->root == nullptr) return;
  lines.Add("digraph tree {");
  lines.Add("  ordering=out;");
  lines.Add("  node [shape=ellipse];");

  // A node is numbered when its parent is drawn, so the parent can write both
  // edges at once; the stack holds the numbered nodes still to be drawn, the
  // next one in pre-order on top.
  struct Pending {
    const ptree* node;
    std::size_t id;
  };
  std::vector<Pending> stack{{tree->root, 0}};
  std::size_t next_id = 1;
  std::string line;
  while (!stack.empty()) {
    const Pending at = stack.back();
    stack.pop_back();
    line = "  ";
    AppendId(line, at.id);
    line += " [label=";
    AppendQuoted(line, at.node->name);
    line += "];";
    lines.Add(line);

    const ptree* children[] = {at.node->left, at.node->right};
    std::size_t ids[2];
    for (int side = 0; side < 2; ++side) {
      ids[side] = next_id++;
      line = "  ";
      AppendId(line, at.id);
      line += " -> ";
      AppendId(line, ids[side]);
      line += ';';
      lines.Add(line);
      if (!IsChild(children[side])) {
        line = "  ";
        AppendId(line, ids[side]);
        line += " [shape=point, width=0.08];";
        lines.Add(line);
      }
    }
    for (int side = 1; side >= 0; --side) {
      if (IsChild(children[side])) stack.push_back({children[side], ids[side]});
    }
  }
  lines.Add("}");
}

}  // namespace lab7
