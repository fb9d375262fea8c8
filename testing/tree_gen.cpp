/*
 * Generates bracket texts of binary trees, and mixed batches of lines, as input for tests. A shape
 * is first turned into a table of child links, and one writer then turns that table into text, so
 * a new shape needs only its links and a name. Tree texts and node names are built in
 * Windows-1251, and only the batch of lines converts them to UTF-8. Random choices come from
 * generators started with the caller's seed.
 */
#include "testing/tree_gen.h"

#include <iterator>
#include <random>

#include "text/cp1251.h"
#include <vector>

namespace lab7 {
namespace {

constexpr std::int64_t kNone = -1;

// Children by node number: left[i] and right[i] hold the child's number, or kNone where that side
// is empty.
struct Links {
  std::vector<std::int64_t> left, right;
  explicit Links(std::size_t n) : left(n, kNone), right(n, kNone) {}
};

// Node 0 is the root, and each later node is hung on one with a smaller number, so the links can't
// form a cycle.
Links MakeLinks(TreeShape shape, std::size_t n, std::uint32_t seed) {
  Links links(n);
  switch (shape) {
    case TreeShape::kBalanced:
      for (std::size_t i = 1; i < n; ++i) {
        // Heap numbering: the children of p are 2p+1 and 2p+2, so node 5 goes left of node 2 and
        // node 6 right of it.
        auto& link = (i % 2 == 1) ? links.left : links.right;
        link[(i - 1) / 2] = static_cast<std::int64_t>(i);
      }
      break;
    case TreeShape::kRandom: {
      // Free links as (node, side); a new node takes a random one and adds
      // its own two.
      std::vector<std::pair<std::size_t, bool>> free{{0, false}, {0, true}};
      std::mt19937 random(seed);
      for (std::size_t i = 1; i < n; ++i) {
        std::uniform_int_distribution<std::size_t> pick(0, free.size() - 1);
        const std::size_t k = pick(random);
        const auto [parent, right] = free[k];
        // Fills the hole with the last link, which removes in constant time as order doesn't
        // matter here. The taken link was copied out above, so overwriting it is harmless.
        free[k] = free.back();
        free.pop_back();
        (right ? links.right : links.left)[parent] =
            static_cast<std::int64_t>(i);
        free.push_back({i, false});
        free.push_back({i, true});
      }
      break;
    }
    case TreeShape::kLeftChain:
    case TreeShape::kRightChain:
    case TreeShape::kZigZag:
      for (std::size_t i = 1; i < n; ++i) {
        // For the zigzag, node 1 hangs left of 0, node 2 right of 1, node 3 left of 2.
        const bool right = shape == TreeShape::kRightChain ||
                           (shape == TreeShape::kZigZag && i % 2 == 0);
        (right ? links.right : links.left)[i - 1] =
            static_cast<std::int64_t>(i);
      }
      break;
    case TreeShape::kCaterpillar:
      // Even nodes form the spine; odd node i is the leaf of spine node i-1.
      for (std::size_t i = 1; i < n; ++i) {
        if (i % 2 == 1) {
          links.left[i - 1] = static_cast<std::int64_t>(i);
        } else {
          links.right[i - 2] = static_cast<std::int64_t>(i);
        }
      }
      break;
  }
  return links;
}

}  // namespace

std::string_view ShapeName(TreeShape shape) {
  switch (shape) {
    case TreeShape::kBalanced: return "balanced";
    case TreeShape::kRandom: return "random";
    case TreeShape::kLeftChain: return "left_chain";
    case TreeShape::kRightChain: return "right_chain";
    case TreeShape::kZigZag: return "zigzag";
    case TreeShape::kCaterpillar: return "caterpillar";
  }
  return "?";
}

void PrintTo(TreeShape shape, std::ostream* os) { *os << ShapeName(shape); }

std::string NodeName(std::size_t i) {
  const std::string number = std::to_string(i);
  switch (i % 4) {
    case 0: return "N" + number;
    case 1: return "\xd3\xe7\xe5\xeb" + number;  // "Узел"
    case 2: return "node_" + number + "_of_the_tree";
    default: return "\xa8" + number;  // "Ё"
  }
}

std::string MakeTreeText(TreeShape shape, std::size_t n, std::uint32_t seed) {
  const Links links = MakeLinks(shape, n, seed);
  // Items still to write, the next on top: a node, "()" or ")".
  constexpr std::int64_t kEmpty = -2;
  constexpr std::int64_t kClose = -3;
  std::vector<std::int64_t> todo{0};
  std::string text;
  text.reserve(n * 24);
  // An explicit stack replaces recursion, so a chain of a million nodes can't exhaust the call
  // stack.
  while (!todo.empty()) {
    const std::int64_t item = todo.back();
    todo.pop_back();
    if (item == kEmpty) {
      text += "()";
    } else if (item == kClose) {
      text += ')';
    } else {
      const auto i = static_cast<std::size_t>(item);
      text += '(';
      text += NodeName(i);
      // Pushed in reverse, as the last item pushed is written first: left side, right side, then
      // the closing bracket. A balanced tree of two nodes gives (N0(Узел1()())()).
      todo.push_back(kClose);
      todo.push_back(links.right[i] == kNone ? kEmpty : links.right[i]);
      todo.push_back(links.left[i] == kNone ? kEmpty : links.left[i]);
    }
  }
  return text;
}

std::string MakeTreeLines(std::uint32_t seed, std::size_t count) {
  std::mt19937 random(seed);
  // Draws from 0 to n - 1; n must be at least 1, or the upper bound wraps around.
  const auto pick = [&](std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
  };
  constexpr TreeShape kShapes[] = {TreeShape::kBalanced, TreeShape::kRandom,
                                   TreeShape::kLeftChain, TreeShape::kZigZag,
                                   TreeShape::kCaterpillar};
  // Each refusal: empty tree, no root name, incomplete, a control
  // character, not UTF-8, a character with no visible form, one with no
  // Windows-1251 code.
  const char* const kRefused[] = {"()", "((A()())", "(A(B()())", "(A\x01()())",
                                  "(A\xff()())", "(A()())\xe2\x80\x8b", "(\xce\xa9()())"};
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    // Of 20 equally likely kinds, 0 and 1 are blank lines, 2 to 5 refusals, 6 a tree after a byte
    // order mark, and 7 to 19 plain trees.
    const std::size_t kind = pick(20);
    if (kind < 2) {
      text += kind == 0 ? "" : " \t ";
    } else if (kind < 6) {
      text += kRefused[pick(std::size(kRefused))];
    } else {
      if (kind == 6) text += "\xEF\xBB\xBF";
      text += ToUtf8(MakeTreeText(kShapes[pick(std::size(kShapes))], 1 + pick(40),
                                  static_cast<std::uint32_t>(random())));
    }
    // Lines before the last always get a break, about one in six of them CRLF; the last gets one
    // half the time.
    if (i + 1 < count || pick(2) == 0) text += pick(6) == 0 ? "\r\n" : "\n";
  }
  return text;
}

}  // namespace lab7
