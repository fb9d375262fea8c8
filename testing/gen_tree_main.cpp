// lab7-gentree SHAPE N [SEED]: writes the UTF-8 bracket text of a generated
// tree of N nodes to standard output, for whole-process runs of lab7-list.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "testing/tree_gen.h"
#include "text/cp1251.h"

int main(int argc, char** argv) {
  constexpr lab7::TreeShape kShapes[] = {
      lab7::TreeShape::kBalanced,   lab7::TreeShape::kRandom,
      lab7::TreeShape::kLeftChain,  lab7::TreeShape::kRightChain,
      lab7::TreeShape::kZigZag,     lab7::TreeShape::kCaterpillar};
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr,
                 "usage: lab7-gentree SHAPE N [SEED]\nSHAPE: balanced random "
                 "left_chain right_chain zigzag caterpillar\n");
    return 2;
  }
  const std::string_view name = argv[1];
  const long long n = std::atoll(argv[2]);
  const unsigned seed = argc == 4 ? static_cast<unsigned>(std::atoll(argv[3])) : 1;
  for (lab7::TreeShape shape : kShapes) {
    if (lab7::ShapeName(shape) == name && n >= 1) {
      const std::string text =
          lab7::ToUtf8(lab7::MakeTreeText(shape, static_cast<std::size_t>(n), seed));
      std::fwrite(text.data(), 1, text.size(), stdout);
      return std::fflush(stdout) == 0 ? 0 : 2;
    }
  }
  std::fprintf(stderr, "lab7-gentree: unknown shape or count\n");
  return 2;
}
