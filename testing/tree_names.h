// The names of a tree that no walk has marked, by node id, for the tests of
// the walks' words and questions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "text/cp1251.h"
#include "tree/output.h"
#include "tree/reader.h"
#include "walk/walk_words.h"

namespace lab7::testing {

class TreeNames : public NodeNames {
 public:
  explicit TreeNames(std::string_view cp1251) {
    KeptMessage message;
    BuildTree(tree_, cp1251, message);
    if (tree_ != nullptr) {
      tree_->ForEachNode([this](const ptree& node) { nodes_.push_back(&node); });
    }
  }
  void AppendName(NodeId node, std::size_t chars, std::string& out) const override {
    AppendUtf8(std::string_view(nodes_.at(node)->name).substr(0, chars), out);
  }
  std::string Name(NodeId node) const {
    std::string out;
    AppendName(node, SIZE_MAX, out);
    return out;
  }

 private:
  std::unique_ptr<Ttree> tree_;
  std::vector<const ptree*> nodes_;
};

}  // namespace lab7::testing
