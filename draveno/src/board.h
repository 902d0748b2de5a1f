// The two number boards: where each number stands and the lines they are drawn from.
#pragma once

#include <string>

namespace draveno {

inline constexpr int board_first_row = 1;
inline constexpr int board_last_row = 19;
inline constexpr int board_column_of_lines = 15;  // every board line starts here
inline constexpr int board_width = 51;
inline constexpr int title_row = 10;

// The row and column of number n's top-left character (n 1-80): rows 2, 4, 6, 8 for the first
// board, 12, 14, 16, 18 for the second; columns 16, 21, ... 61.
[[nodiscard]] constexpr int board_row(int n) {
  const int line = (n - 1) / 10;  // 0-7
  return line < 4 ? 2 + 2 * line : 12 + 2 * (line - 4);
}
[[nodiscard]] constexpr int board_column(int n) {
  return 16 + 5 * ((n - 1) % 10);
}

// The line printed at column 15 of board row `row` (1-19) in code page 437: 51 characters, the
// rows 2 and 3 followed by the "GAME" label and the first game's counter.
[[nodiscard]] std::string board_line(int row);

}  // namespace draveno
