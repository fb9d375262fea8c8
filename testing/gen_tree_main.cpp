// lab7-gentree SHAPE N [SEED]: writes the UTF-8 bracket text of a generated
// tree of N nodes to standard output, for whole-process runs of lab7-list.
// lab7-gentree --lines COUNT SHAPE MIN MAX [SEED]: writes COUNT lines, each
// the text of a tree of MIN to MAX nodes (picked at random), for --lines.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "testing/tree_gen.h"
#include "text/cp1251.h"

namespace {

constexpr lab7::TreeShape kShapes[] = {
    lab7::TreeShape::kBalanced,   lab7::TreeShape::kRandom,
    lab7::TreeShape::kLeftChain,  lab7::TreeShape::kRightChain,
    lab7::TreeShape::kZigZag,     lab7::TreeShape::kCaterpillar};

std::optional<lab7::TreeShape> ShapeNamed(std::string_view name) {
  for (lab7::TreeShape shape : kShapes) {
    if (lab7::ShapeName(shape) == name) return shape;
  }
  return std::nullopt;
}

int Usage() {
  std::fprintf(stderr,
               "usage: lab7-gentree SHAPE N [SEED]\n"
               "       lab7-gentree --lines COUNT SHAPE MIN MAX [SEED]\n"
               "SHAPE: balanced random left_chain right_chain zigzag caterpillar\n");
  return 2;
}

bool Write(const std::string& text) {
  return std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
}

int WriteLines(int argc, char** argv) {
  if (argc < 6 || argc > 7) return Usage();
  const long long count = std::atoll(argv[2]);
  const auto shape = ShapeNamed(argv[3]);
  const long long least = std::atoll(argv[4]), most = std::atoll(argv[5]);
  const unsigned seed = argc == 7 ? static_cast<unsigned>(std::atoll(argv[6])) : 1;
  if (!shape || count < 0 || least < 1 || most < least) return Usage();
  std::mt19937 random(seed);
  std::uniform_int_distribution<long long> size(least, most);
  std::string text;
  for (long long i = 0; i < count; ++i) {
    const auto n = static_cast<std::size_t>(size(random));
    text = lab7::ToUtf8(lab7::MakeTreeText(*shape, n, seed + static_cast<unsigned>(i)));
    text += '\n';
    if (!Write(text)) return 2;
  }
  return std::fflush(stdout) == 0 ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string_view(argv[1]) == "--lines") return WriteLines(argc, argv);
  if (argc < 3 || argc > 4) return Usage();
  const auto shape = ShapeNamed(argv[1]);
  const long long n = std::atoll(argv[2]);
  const unsigned seed = argc == 4 ? static_cast<unsigned>(std::atoll(argv[3])) : 1;
  if (!shape || n < 1) {
    std::fprintf(stderr, "lab7-gentree: unknown shape or count\n");
    return 2;
  }
  const std::string text =
      lab7::ToUtf8(lab7::MakeTreeText(*shape, static_cast<std::size_t>(n), seed));
  return Write(text) && std::fflush(stdout) == 0 ? 0 : 2;
}
