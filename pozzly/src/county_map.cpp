// The county map and the site picker.
#include <string>

#include "console/keyboard.h"
#include "console/screen.h"
#include "oil_game.h"
#include "site_tables.h"

namespace pozzly {

namespace {

// Ten cells of six columns span columns 10 to 70, with borders at 10, 16, 22 and so on. Changing
// the width also moves the labels, whose first and last columns, 13 and 67, are written out in
// draw_labels.
constexpr int grid_left = 10;
constexpr int grid_right = 70;
constexpr int cell_width = 6;
constexpr int line_length = 60;  // columns 10-69; column 70 gets its corner by write_cell

constexpr int horizontal_line = 196;
constexpr int vertical_line = 179;

// Character codes for the left border, the nine inner borders and the right border of one grid
// row.
struct LineJoints {
  int left = 0;
  int inner = 0;
  int right = 0;
};
constexpr LineJoints top_joints{218, 194, 191};
constexpr LineJoints middle_joints{195, 197, 180};
constexpr LineJoints bottom_joints{192, 193, 217};
constexpr LineJoints bar_joints{vertical_line, vertical_line, vertical_line};

// The joints go into single cells, keeping the colour the cell was printed or cleared in.
void write_joints(int row, const LineJoints& joints) {
  console::write_cell(row, grid_left, joints.left);
  for (int column = grid_left + cell_width; column < grid_right; column += cell_width) {
    console::write_cell(row, column, joints.inner);
  }
  console::write_cell(row, grid_right, joints.right);
}

// The plain line goes down first and the joints then overwrite it at every sixth column; the other
// order would erase them.
void draw_line(int row, const LineJoints& joints) {
  console::locate(row, grid_left);
  console::print_text(console::repeat_char(line_length, horizontal_line), console::End::newline);
  write_joints(row, joints);
}

void draw_grid() {
  // The host has one screen memory for either kind of display; asking keeps the map's steps.
  [[maybe_unused]] const bool monochrome = console::display_is_monochrome();
  draw_line(2, top_joints);
  // Each pass draws a site row and the rule beneath it. The tenth site row, 21, stands apart
  // because the bottom border follows it.
  for (int row = 3; row <= 19; row += 2) {
    write_joints(row, bar_joints);
    draw_line(row + 1, middle_joints);
  }
  write_joints(21, bar_joints);
  draw_line(22, bottom_joints);
}

// Site numbers are ten times the row plus the column, both from zero. C7 is site 27 and is printed
// at row 7, column 55, inside the borders at 52 and 58. Sites that are not open stay blank.
void draw_labels(const OilGame& game) {
  for (int row = 3; row <= 21; row += 2) {
    const int letter = (row - 3) / 2;
    for (int column = 13; column <= 67; column += cell_width) {
      const int digit = (column - 13) / cell_width;
      const int site = 10 * letter + digit;
      if (game.site.site_status[static_cast<std::size_t>(site)] != site_open) continue;
      std::string label;
      label += row_letters[static_cast<std::size_t>(letter)];
      label += static_cast<char>('0' + digit);
      console::locate(row, column);
      console::print_text(label, console::End::newline);
    }
  }
}

bool is_row_letter(const std::string& key) {
  // The length test comes first, so an empty or longer key string is turned down before key[0] is
  // judged.
  return key.size() == 1 && ((key[0] >= 'A' && key[0] <= 'J') || (key[0] >= 'a' && key[0] <= 'j'));
}

bool is_digit(const std::string& key) {
  return key.size() == 1 && key[0] >= '0' && key[0] <= '9';
}

}  // namespace

void draw_county_map(const OilGame& game) {
  console::set_colour(15, 0);
  console::clear_screen();
  console::locate(1, 26);
  console::print_text("B O O M   C O U N T Y   U S A", console::End::newline);
  draw_grid();

  console::set_colour(3, 0);
  draw_labels(game);

  console::locate(23, 28);
  console::print_text("Cash Assets");
  console::print_using(money_picture, game.cash, console::End::newline);
}

// Loops until an open site is named, and only then writes site_index. The site's status is left
// alone here; drill_well changes it.
void pick_drill_site(OilGame& game) {
  for (;;) {
    console::locate(24, 28);
    console::set_colour(14, 0);
    console::print_text("Please Pick A Drill Site.");
    console::set_colour(3, 0);

    // Keys other than A to J are passed over without redrawing the prompt.
    std::string letter = wait_for_key();
    while (!is_row_letter(letter)) letter = wait_for_key();
    // Lower case letters lie 32 above upper case, so "c" becomes "C" and gives row 2.
    if (letter[0] >= 'a') letter[0] = static_cast<char>(letter[0] - 32);
    const int row = letter[0] - 'A';
    console::print_text("  " + letter);

    const std::string digit = wait_for_key();
    // A wrong second key drops the letter too: the prompt and its echo are wiped and the pick
    // starts over.
    if (!is_digit(digit)) {
      console::locate(24, 28);
      console::print_spaces(50);
      continue;
    }
    console::print_text(digit);
    const int site = 10 * row + (digit[0] - '0');
    // With row 2 and digit 7 this looks up site 27, the same numbering draw_labels uses. A site
    // already drilled is refused and both keys are asked for again.
    if (game.site.site_status[static_cast<std::size_t>(site)] != site_open) {
      console::locate(24, 1);
      console::print_spaces(79);
      continue;
    }
    game.site_index = site;
    return;
  }
}

}  // namespace pozzly
