// Cell writing and the services' own cursor, shared by the screen services and the field
// editor.
#pragma once

#include <string_view>

namespace lorrin {

[[nodiscard]] bool on_screen(int row, int column);
// One cell; cells outside the screen are skipped.
void put_cell(int row, int column, int code, int attribute);

// The cell `n` cells on from (row, column), running on from the end of a row to the next.
struct CellPosition {
  int row;
  int column;
};
[[nodiscard]] CellPosition cell_after(int row, int column, int n);
// Writes `text` into the cells from (row, column) on, running on from row to row and stopping
// at the end of the screen.
void put_run(std::string_view text, int row, int column, int attribute);

// Shows the cursor at (row, column) with a shape (start line * 256 + end line); a hiding shape
// hides it.
void show_cursor(int row, int column, int cursor_shape);
void hide_cursor();
// The cursor shown now, to put back after a question (nothing when hidden).
struct ShownCursor {
  bool visible = false;
  int row = 1;
  int column = 1;
  int shape = 0;
};
[[nodiscard]] ShownCursor shown_cursor();
void show_cursor(const ShownCursor& cursor);

}  // namespace lorrin
