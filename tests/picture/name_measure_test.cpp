// A picture measures a name by its characters, whether the tree's names are
// the window's Windows-1251 or the filter's UTF-8: one tree, one picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "picture/layout.h"
#include "picture/svg.h"
#include "testing/cp1251_text.h"
#include "tree/reader.h"

namespace lab7 {
namespace {

std::unique_ptr<Ttree> Built(const TreeText& text) {
  KeptMessage message;
  std::unique_ptr<Ttree> tree;
  BuildTree(tree, text, message);
  EXPECT_EQ(message.count(), 0u) << message.text();
  return tree;
}

TEST(NameMeasure, IsTheSameInEitherEncoding) {
  // Ё, ё, « and » are Windows-1251 bytes that look like UTF-8's
  // continuation bytes; the Cyrillic letters are two UTF-8 bytes each.
  for (const char* utf8 : {"(Ёлка(ёж()())(«Ё»()()))", "(A(Ж()())(№ 1()()))",
                           "(Корень(Левый сын с длинным именем()())(B()()))"}) {
    SCOPED_TRACE(utf8);
    const std::string cp1251 = testing::Cp(utf8);
    const auto window_tree = Built(Windows1251Text(cp1251));
    const auto filter_tree = Built(Utf8Text(utf8));
    TreeLayout window, filter;
    LayOut(*window_tree, window, TreeText::Units::kWindows1251);
    LayOut(*filter_tree, filter, TreeText::Units::kUtf8);
    ASSERT_EQ(window.size(), filter.size());
    for (std::uint32_t r = 0; r < window.size(); ++r) {
      EXPECT_EQ(NodeHalfWidth(window, r), NodeHalfWidth(filter, r)) << "node " << r;
      // As wide as seven pixels a character, and six more on each side;
      // a name longer than the widest unit's 20 characters shows 20.
      const auto shown = std::min<std::int64_t>(window.node(r)->name.size(), 20);
      EXPECT_EQ(NodeHalfWidth(window, r), (7 * shown + 12) / 2);
    }
    const PictureGeometry a = GeometryOf(window, LayoutKind::kTidy);
    const PictureGeometry b = GeometryOf(filter, LayoutKind::kTidy);
    EXPECT_EQ(a.half_unit, b.half_unit);
    EXPECT_EQ(a.width, b.width);
  }
}

}  // namespace
}  // namespace lab7
