// Drawing steps several screens of the game share.
#include "console/screen.h"
#include "oil_game.h"

namespace pozzly {

namespace {
constexpr int frame_shade = 177;
}  // namespace

// Leaves the cursor on the blanked row, so callers locate again before they print.
void blank_line(int row) {
  console::locate(row, 1);
  console::print_spaces(79);
}

// The inside is left untouched, so callers clear the screen first. The right edge is left_column +
// width - 1: column 20 and width 40 give columns 20 to 59.
void draw_statement_frame(int left_column, int width) {
  console::locate(1, left_column);
  console::print_text(console::repeat_char(width, frame_shade), console::End::newline);
  for (int row = 2; row <= 22; ++row) {
    console::print_at(row, left_column, console::char_of_code(frame_shade), console::End::newline);
    console::print_at(row, left_column + width - 1, console::char_of_code(frame_shade),
                      console::End::newline);
  }
  console::locate(23, left_column);
  console::print_text(console::repeat_char(width, frame_shade));
}

}  // namespace pozzly
