// Where «Дерево» opens beside the form, on screens of every size.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "window/tree_window/window_place.h"

void PrintTo(const QRect& r, std::ostream* os) {
  *os << r.width() << "x" << r.height() << "+" << r.x() << "+" << r.y();
}

struct PlaceCase {
  const char* what;
  QRect available;
  QRect owner;
  QRect expected;
};

void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.what; }

namespace {

// The form's frame at its stored place, 381 x 199; the window wants
// 900 x 640 and needs 497 x 360; the frame adds 8, 32, 8, 8.
const QSize kWanted(900, 640);
const QSize kLeast(497, 360);
const QMargins kFrame(8, 32, 8, 8);

class PlaceBesideTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(PlaceBesideTest, OpensInsideTheScreenAndBesideTheOwnerWhereThereIsRoom) {
  const PlaceCase& c = GetParam();
  const QRect place = PlaceBeside(c.owner, kWanted, kLeast, c.available, kFrame);
  EXPECT_EQ(place, c.expected);
  EXPECT_TRUE(c.available.contains(place)) << "off the screen";
  EXPECT_GE(place.width(), std::min(kLeast.width() + 16, c.available.width()));
  EXPECT_GE(place.height(), std::min(kLeast.height() + 40, c.available.height()));
}

INSTANTIATE_TEST_SUITE_P(
    Screens, PlaceBesideTest,
    ::testing::Values(
        // Room to the right: as wide as that room, as tall as wanted.
        PlaceCase{"right_of_the_form", QRect(0, 0, 1366, 768), QRect(318, 118, 381, 199),
                  QRect(707, 88, 659, 680)},
        // A large screen: the whole wanted size, beside the form's right.
        PlaceCase{"wanted_size", QRect(0, 0, 1920, 1080), QRect(318, 118, 381, 199),
                  QRect(707, 118, 916, 680)},
        // The form at the right edge: the window to its left, ending at it.
        PlaceCase{"left_of_the_form", QRect(0, 0, 1920, 1080), QRect(1500, 300, 381, 199),
                  QRect(576, 300, 916, 680)},
        // A panel at the top, the form under it: below the form there is
        // more room than to its right.
        PlaceCase{"below_the_form", QRect(0, 28, 1366, 740), QRect(318, 28, 381, 199),
                  QRect(318, 235, 916, 533)},
        // 1366 x 768 at 125 %: no side holds the window, which keeps to
        // the right edge, as narrow as it may be.
        PlaceCase{"text_at_125_percent", QRect(0, 0, 1093, 614), QRect(318, 118, 381, 199),
                  QRect(580, 0, 513, 614)},
        // 1280 x 800 at 150 %: the left has more room than the right.
        PlaceCase{"text_at_150_percent", QRect(0, 0, 853, 533), QRect(318, 118, 381, 199),
                  QRect(0, 0, 513, 533)},
        // Scale 2 on 1366 x 768, the form pushed to the screen's right.
        PlaceCase{"scale_2", QRect(0, 0, 683, 384), QRect(302, 118, 381, 199),
                  QRect(0, 0, 513, 384)},
        // A screen smaller than the window's least: the whole screen.
        PlaceCase{"tiny_screen", QRect(0, 0, 400, 300), QRect(10, 10, 381, 199),
                  QRect(0, 0, 400, 300)}),
    [](const ::testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.what); });

}  // namespace
