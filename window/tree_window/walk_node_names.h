// The names of a tree's nodes by the order they were made, for the words of
// the steps: the tree must be one the path walk has not marked, and must
// outlive this.
#pragma once

#include <string>
#include <vector>

#include "tree/tree.h"
#include "walk/walk_words.h"

class WalkNodeNames : public lab7::NodeNames {
 public:
  WalkNodeNames() = default;
  explicit WalkNodeNames(lab7::Ttree& tree) { Reset(tree); }
  void Reset(lab7::Ttree& tree);
  void Clear() { nodes_.clear(); }

  std::size_t size() const { return nodes_.size(); }
  const lab7::ptree* node(lab7::NodeId id) const { return nodes_[id]; }
  void AppendName(lab7::NodeId node, std::size_t chars, std::string& out) const override;

 private:
  std::vector<const lab7::ptree*> nodes_;
};
