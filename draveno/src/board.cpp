#include "board.h"

#include <cstddef>

#include "keno_texts.h"

namespace draveno {

namespace {

// Code page 437 double-line box characters.
namespace box {
inline constexpr char top_left = static_cast<char>(201);
inline constexpr char top_right = static_cast<char>(187);
inline constexpr char bottom_left = static_cast<char>(200);
inline constexpr char bottom_right = static_cast<char>(188);
inline constexpr char horizontal = static_cast<char>(205);
inline constexpr char vertical = static_cast<char>(186);
inline constexpr char top_tee = static_cast<char>(203);
inline constexpr char bottom_tee = static_cast<char>(202);
inline constexpr char left_tee = static_cast<char>(204);
inline constexpr char right_tee = static_cast<char>(185);
inline constexpr char cross = static_cast<char>(206);
}  // namespace box

// Ten cells of four characters between the given edges and joints.
std::string rule_line(char left, char joint, char right) {
  std::string line(1, left);
  for (int cell = 0; cell < 10; ++cell) {
    if (cell > 0) line += joint;
    line.append(4, box::horizontal);
  }
  line += right;
  return line;
}

// The numbers first .. first + 9, each as a blank, the number left-aligned in two places, a blank.
std::string number_line(int first) {
  std::string line(1, box::vertical);
  for (int n = first; n < first + 10; ++n) {
    std::string cell = " " + std::to_string(n);
    cell.resize(4, ' ');
    line += cell;
    line += box::vertical;
  }
  return line;
}

std::string title_line() {
  const auto side = static_cast<std::size_t>(board_width - static_cast<int>(texts::title.size()));
  std::string line(side / 2, ' ');
  line += texts::title;
  line.append(side - side / 2, ' ');
  return line;
}

// Row `row_in_board` (0 top border - 8 bottom border) of the board whose first number is `first`.
std::string board_part(int row_in_board, int first) {
  if (row_in_board == 0) return rule_line(box::top_left, box::top_tee, box::top_right);
  if (row_in_board == 8) return rule_line(box::bottom_left, box::bottom_tee, box::bottom_right);
  if (row_in_board % 2 == 0) return rule_line(box::left_tee, box::cross, box::right_tee);
  return number_line(first + 10 * (row_in_board / 2));
}

}  // namespace

std::string board_line(int row) {
  if (row == title_row) return title_line();
  if (row < title_row) {
    std::string line = board_part(row - 1, 1);
    if (row == 2) line += texts::game_label;
    if (row == 3) line += texts::first_game;
    return line;
  }
  return board_part(row - (title_row + 1), 41);
}

}  // namespace draveno
