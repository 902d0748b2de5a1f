// The board's geometry and its lines.
#include <gtest/gtest.h>

#include <string>

#include "board.h"
#include "console/screen.h"

namespace draveno {
namespace {

// Number 25 is in line (25 - 1) / 10 = 2, so row 2 + 2 * 2 = 6, and its column is 16 + 5 * 4 = 36.
// From 41 on the rows restart at 12, leaving room for the first board's bottom border, the title
// and the second board's top border.
TEST(BoardGeometry, RowAndColumnOfNumbers) {
  struct Case {
    int n, row, column;
  };
  const Case cases[] = {
      {1, 2, 16},   {2, 2, 21},   {10, 2, 61},  {11, 4, 16},  {25, 6, 36},  {40, 8, 61},
      {41, 12, 16}, {50, 12, 61}, {55, 14, 36}, {61, 16, 16}, {71, 18, 16}, {80, 18, 61},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(board_row(c.n), c.row);
    EXPECT_EQ(board_column(c.n), c.column);
  }
}

// Ties the two halves of board.h together: show_number prints over the cells by board_row and
// board_column, so these must agree with the text that board_line builds.
TEST(BoardGeometry, EveryNumberStandsInItsCellOfTheBoardLines) {
  for (int n = 1; n <= 80; ++n) {
    SCOPED_TRACE(n);
    const std::string line = board_line(board_row(n));
    // Lines start at screen column 15, so subtracting 15 gives the index in the string: number 1
    // at column 16 is index 1, just after the edge.
    const std::string cell = line.substr(static_cast<std::size_t>(board_column(n) - 15), 4);
    std::string expected = " " + std::to_string(n);
    expected.resize(4, ' ');
    EXPECT_EQ(cell, expected);
  }
}

// The lines in UTF-8 as the screen shows them.
std::string shown(int row) {
  // A box character is one byte in code page 437 but three in UTF-8, so sizes of the shown text
  // are bytes, not columns.
  return console::cp437_to_utf8(board_line(row));
}

TEST(BoardLines, BordersAndSeparatorsOfDoubleLines) {
  const std::string top = "╔════╦════╦════╦════╦════╦════╦════╦════╦════╦════╗";
  const std::string middle = "╠════╬════╬════╬════╬════╬════╬════╬════╬════╬════╣";
  const std::string bottom = "╚════╩════╩════╩════╩════╩════╩════╩════╩════╩════╝";
  for (const int row : {1, 11}) EXPECT_EQ(shown(row), top) << row;
  for (const int row : {3, 5, 7, 13, 15, 17}) {
    // Row 3 carries the first game's counter after the board, so just the board part is compared.
    EXPECT_EQ(shown(row).substr(0, middle.size()), middle) << row;
  }
  for (const int row : {9, 19}) EXPECT_EQ(shown(row), bottom) << row;
}

TEST(BoardLines, NumberRows) {
  EXPECT_EQ(shown(2), "║ 1  ║ 2  ║ 3  ║ 4  ║ 5  ║ 6  ║ 7  ║ 8  ║ 9  ║ 10 ║      GAME");
  EXPECT_EQ(shown(8), "║ 31 ║ 32 ║ 33 ║ 34 ║ 35 ║ 36 ║ 37 ║ 38 ║ 39 ║ 40 ║");
  EXPECT_EQ(shown(12), "║ 41 ║ 42 ║ 43 ║ 44 ║ 45 ║ 46 ║ 47 ║ 48 ║ 49 ║ 50 ║");
  EXPECT_EQ(shown(18), "║ 71 ║ 72 ║ 73 ║ 74 ║ 75 ║ 76 ║ 77 ║ 78 ║ 79 ║ 80 ║");
}

TEST(BoardLines, LengthsFromColumn15) {
  for (int row = 1; row <= 19; ++row) {
    SCOPED_TRACE(row);
    // 51 columns of board, plus 10 characters of game_label on row 2 or 8 of first_game on row 3.
    const std::size_t expected = row == 2 ? 61 : row == 3 ? 59 : 51;
    EXPECT_EQ(board_line(row).size(), expected);
  }
  // With the line at column 15, the word GAME takes columns 72-75 and the counter column 73.
  EXPECT_EQ(board_line(2).substr(72 - 15), "GAME");
  EXPECT_EQ(board_line(3).substr(73 - 15), "1");
  EXPECT_EQ(board_line(3).substr(51, 7), std::string(7, ' '));
}

TEST(BoardLines, TitleCentredIn51Columns) {
  // 51 - 29 leaves 22 blanks, 11 on each side.
  EXPECT_EQ(board_line(10),
            std::string(11, ' ') + "* * *   V O S K A R I   * * *" + std::string(11, ' '));
}

}  // namespace
}  // namespace draveno
