/*
 * Finds names by NodeId through pointers gathered in ForEachNode order, usable only while the
 * tree's nodes stay put.
 */
#include "window/picture/walk_node_names.h"

#include "text/cp1251.h"

void WalkNodeNames::reset(lab7::Ttree& tree) {
  nodes_.clear();
  nodes_.reserve(tree.NodeCount());
  tree.ForEachNode([this](const lab7::ptree& node) { nodes_.push_back(&node); });
}

void WalkNodeNames::AppendName(lab7::NodeId node, std::string& out) const {
  lab7::AppendUtf8(nodes_[node]->name, out);
}
