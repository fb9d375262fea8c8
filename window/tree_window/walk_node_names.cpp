/*
 * Keeps pointers to a tree's nodes in ForEachNode()'s order, a node's id being its index, and
 * appends their names as UTF-8.
 */
#include "window/tree_window/walk_node_names.h"

#include <string_view>

#include "text/cp1251.h"

void WalkNodeNames::Reset(lab7::Ttree& tree) {
  nodes_.clear();
  nodes_.reserve(tree.NodeCount());
  tree.ForEachNode([this](const lab7::ptree& node) { nodes_.push_back(&node); });
}

void WalkNodeNames::AppendName(lab7::NodeId node, std::size_t chars, std::string& out) const {
  // Cut before the conversion, so that no UTF-8 character is split.
  lab7::AppendUtf8(std::string_view(nodes_[node]->name).substr(0, chars), out);
}
