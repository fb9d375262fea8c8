// Bracket texts of generated trees, in Windows-1251, for tests, benchmarks
// and fuzzing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

namespace lab7 {

enum class TreeShape {
  kBalanced,     // complete binary tree
  kRandom,       // each node hung on a random free link of the tree so far
  kLeftChain,    // every node the left child of the one before
  kRightChain,   // every node the right child of the one before
  kZigZag,       // left, right, left, ...
  kCaterpillar,  // a right chain with a leaf on the left of every node
};

std::string_view ShapeName(TreeShape shape);

// Prints the shape's name, so that tests over shapes read well.
void PrintTo(TreeShape shape, std::ostream* os);

// The name of node `i`: Latin or Cyrillic, of several lengths, all distinct.
std::string NodeName(std::size_t i);

// A well-formed text of a tree of `n` >= 1 nodes; node i is named NodeName(i)
// and nodes are numbered in the order they are hung. `seed` steers kRandom.
std::string MakeTreeText(TreeShape shape, std::size_t n,
                         std::uint32_t seed = 1);

// `count` lines (UTF-8) of every kind lab7-list --lines meets: trees of
// every shape and up to 40 nodes, refusals of each kind, blank lines, CRLF
// and byte order marks; the last line may lack its break.
std::string MakeTreeLines(std::uint32_t seed, std::size_t count);

}  // namespace lab7
