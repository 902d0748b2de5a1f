#include "screen_cells.h"

#include <optional>

#include "console/screen.h"

namespace lorrin {

namespace {

int screen_width() {
  return console::current_screen().width();
}

// The cursor the services last showed. Hiding it hands the cursor back to the console, whose
// own cursor the viewer never shows.
ShownCursor current;

}  // namespace

bool on_screen(int row, int column) {
  return row >= 1 && row <= console::screen_rows && column >= 1 && column <= screen_width();
}

void put_cell(int row, int column, int code, int attribute) {
  if (!on_screen(row, column)) return;
  console::write_cell(row, column, code & 0xFF);
  console::write_cell_attribute(row, column, attribute & 0xFF);
}

CellPosition cell_after(int row, int column, int n) {
  const int width = screen_width();
  const int index = (row - 1) * width + (column - 1) + n;
  return {index / width + 1, index % width + 1};
}

void put_run(std::string_view text, int row, int column, int attribute) {
  if (!on_screen(row, column)) return;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const CellPosition at = cell_after(row, column, static_cast<int>(i));
    if (at.row > console::screen_rows) return;
    put_cell(at.row, at.column, static_cast<unsigned char>(text[i]), attribute);
  }
}

void show_cursor(int row, int column, int cursor_shape) {
  const int start = cursor_shape >> 8 & 0xFF;
  if (start >= 16 || !on_screen(row, column)) {
    hide_cursor();
    return;
  }
  current = {true, row, column, cursor_shape};
  // Shapes that start at the cell's top are blocks (overwrite); the others sit at its foot.
  const auto shape = start <= 2 ? console::CursorShape::block : console::CursorShape::underline;
  console::place_cursor(console::CursorView{row, column, true, shape});
}

void hide_cursor() {
  current = {};
  console::place_cursor(std::nullopt);
}

ShownCursor shown_cursor() {
  return current;
}

void show_cursor(const ShownCursor& cursor) {
  if (cursor.visible) {
    show_cursor(cursor.row, cursor.column, cursor.shape);
  } else {
    hide_cursor();
  }
}

}  // namespace lorrin
