// The screen expectations themselves: they must fail, not crash or pass, on what they cannot
// match.
#include <cstdio>
#include <fstream>
#include <string>

#include "console_fixture.h"

namespace console::testing {
namespace {

TEST(ScreenExpect, AttributeOfARowOffTheScreenIsAFailure) {
  const Screen screen;
  EXPECT_TRUE(attribute_at(screen, 25, 1, 80, 7));
  EXPECT_FALSE(attribute_at(screen, 26, 1, 1, 7));
  EXPECT_FALSE(attribute_at(screen, 0, 1, 1, 7));
  EXPECT_FALSE(attribute_at(screen, 1, 0, 1, 7));
  EXPECT_FALSE(attribute_at(screen, 1, 80, 2, 7));
}

TEST(ScreenExpect, AGoldenFileWithMoreThan25RowsDoesNotMatch) {
  Screen screen;
  screen.at(1, 1).code = 'A';
  const std::string path = ::testing::TempDir() + "screen_expect_golden.txt";
  {
    std::ofstream out(path);
    out << "A\n";
    for (int row = 2; row <= 25; ++row) out << "\n";
  }
  EXPECT_TRUE(matches_golden(screen, path));
  {
    std::ofstream out(path, std::ios::app);
    out << "row 26\n";
  }
  EXPECT_FALSE(matches_golden(screen, path));
  std::remove(path.c_str());
}

TEST(ScreenExpect, RowsAndTextCompareWhatTheyShow) {
  Screen screen;
  screen.at(2, 3).code = 219;
  EXPECT_TRUE(rows_are(screen, 1, {"", "  █"}));
  EXPECT_FALSE(rows_are(screen, 1, {"", "  █x"}));
  EXPECT_TRUE(text_at(screen, 2, 3, "█ "));
  EXPECT_FALSE(text_at(screen, 2, 79, "   "));  // longer than what is left of the row
  EXPECT_FALSE(rows_are(screen, 25, {"", ""}));
}

}  // namespace
}  // namespace console::testing
