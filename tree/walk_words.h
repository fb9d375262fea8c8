// The words a played step is told in, the same as lab7-list --trace tells
// them (UTF-8), for a player's window and the tests.
#pragma once

#include <cstddef>
#include <limits>
#include <string>

#include "tree/walk_player.h"

namespace lab7 {

// The nodes' names as the words show them.
class NodeNames {
 public:
  virtual ~NodeNames() = default;
  // Appends the node's name, without a visited mark, in UTF-8.
  virtual void AppendName(NodeId node, std::string& out) const = 0;
};

// The words of the step the player stands on; empty at step 0. A path of
// more than `most_path_names` names is told by its first and last names
// around " -> … -> ", so that the words stay short on a deep tree.
std::string StepWords(const WalkPlayer& player, const NodeNames& names,
                      std::size_t most_path_names =
                          std::numeric_limits<std::size_t>::max());

// A node's name as the trace quotes it: «name», its visited mark drawn as •
// in front.
std::string QuotedName(const WalkPlayer& player, const NodeNames& names,
                       NodeId node);

// The path's names joined by " -> ", shortened as StepWords does.
std::string PathText(const WalkPlayer& player, const NodeNames& names,
                     std::size_t most_path_names =
                         std::numeric_limits<std::size_t>::max());

}  // namespace lab7
