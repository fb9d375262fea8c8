// The filter's steps for one text, in the process.
#include "cli/filter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

namespace lab7::cli {
namespace {

Options InMode(OutputMode mode, bool trace = false, std::optional<std::size_t> step = {}) {
  Options options;
  options.mode = mode;
  options.trace = trace;
  options.step = step;
  return options;
}

// A large text is not kept while its tree is written: its memory goes once
// the tree is read, whatever the output.
TEST(WriteTreeTest, LetsALargeTextGoOnceItsTreeIsRead) {
  const struct {
    const char* name;
    Options options;
  } kModes[] = {
      {"listing", InMode(OutputMode::kListing)},
      {"json", InMode(OutputMode::kJson)},
      {"dot", InMode(OutputMode::kDot)},
      {"draw", InMode(OutputMode::kDraw)},
      {"svg", InMode(OutputMode::kSvg)},
      {"svg at a step", InMode(OutputMode::kSvg, false, 5)},
      {"trace", InMode(OutputMode::kListing, true)},
  };
  const std::string name(std::size_t{1} << 20, 'x');
  for (const auto& mode : kModes) {
    SCOPED_TRACE(mode.name);
    std::FILE* sink = std::tmpfile();
    ASSERT_NE(sink, nullptr);
    {
      BlockWriter out(sink);
      std::string text = "(A(" + name + "()())(C()()))";
      std::string refusal;
      EXPECT_TRUE(WriteTree(std::move(text), mode.options, std::nullopt, out, refusal))
          << refusal;
      EXPECT_TRUE(text.empty());
      EXPECT_LT(text.capacity(), name.size());
      EXPECT_TRUE(out.Flush());
    }
    EXPECT_GT(std::ftell(sink), 0);
    std::fclose(sink);
  }
}

}  // namespace
}  // namespace lab7::cli
