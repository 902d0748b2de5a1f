/*
 * Turns the program's last screen into one string of text and terminal sequences. One way prints
 * the rows one after the other, down to the last that matters; the other clears the terminal and
 * addresses each row. Both cut rows to the terminal's width and share the same row writer, which
 * resets the style after any row it wrote cells for. They differ in how the cursor gets to its
 * place: by where the printed lines end, or by a move at the end.
 */
#include "final_screen.h"

#include <algorithm>
#include <optional>

#include "console/utf8.h"
#include "terminfo_text.h"

namespace console {

namespace {

// A blank on the plain background: left out at the end of a row.
bool is_blank(const Cell& cell) {
  // The mask picks the background bits, so a space in 0x07 is blank but one in 0x17, on blue, is
  // not. Foreground and blink do not count.
  return (cell.code == 32 || cell.code == 0 || cell.code == 255) && (cell.attribute & 0x70) == 0;
}

void append_glyph(std::string& text, char32_t glyph, GlyphSet glyphs) {
  if (glyphs == GlyphSet::utf8) {
    append_utf8(text, glyph);
    return;
  }
  const AsciiGlyph ascii = ascii_glyph(glyph);
  if (ascii.line_drawing) {
    text += terminfo::line_drawing_sequence(ascii.character);
  } else {
    text += ascii.character;
  }
}

// Row `row` up to its last cell that is not a plain blank within `fit` cells, in its colours.
void append_row(std::string& text, const Screen& screen, int row, int fit, ColourMode mode,
                GlyphSet glyphs) {
  const int cell_columns = screen.width() == 40 ? 2 : 1;
  int last_column = 0;
  for (int column = 1; column <= fit; ++column) {
    if (!is_blank(screen.at(row, column))) last_column = column;
  }
  // Empty at first, so the first cell written sends its style even for attribute 0; after that a
  // style is sent just where the attribute changes.
  std::optional<std::uint8_t> current;
  for (int column = 1; column <= last_column; ++column) {
    const Cell cell = screen.at(row, column);
    if (current != cell.attribute) {
      text += terminfo::style_sequence(style_of(cell.attribute, mode), mode);
      current = cell.attribute;
    }
    // A hidden cell still writes its spaces, which keeps the cells after it in their columns.
    const bool hidden = style_of(cell.attribute, mode).hidden;
    if (cell_columns == 2) {
      const WideGlyph glyph = wide_glyph(cell.code);
      append_glyph(text, hidden ? U' ' : glyph.left, glyphs);
      append_glyph(text, hidden ? U' ' : glyph.right, glyphs);
    } else {
      append_glyph(text, hidden ? U' ' : display_glyph(cell.code), glyphs);
    }
  }
  // Keeps a row's colours from running on into the line end and the next row; a row with nothing
  // written needs no reset.
  if (current) text += terminfo::plain_sequence();
}

// The screen's cells that fit on a terminal `terminal_columns` wide.
int cells_that_fit(const Screen& screen, int terminal_columns) {
  const int cell_columns = screen.width() == 40 ? 2 : 1;
  // A 40-column screen takes two terminal columns per cell: 79 columns hold 39 cells. At least one
  // cell is kept, however narrow the terminal.
  return std::max(1, std::min(screen.width(), std::max(terminal_columns, 1) / cell_columns));
}

}  // namespace

std::string final_screen_text(const Screen& screen, const CursorView& cursor, int terminal_columns,
                              ColourMode mode, FinalCursor end, GlyphSet glyphs) {
  // The prompt comes on the cursor's row when the cursor stands in column 1, else below it.
  const int cursor_row = std::clamp(cursor.row, 1, screen_rows);
  const bool below = end == FinalCursor::below_cursor || cursor.column > 1;
  // With the cursor on row 10, column 1, at least 9 rows are printed and the prompt can land on
  // row 10; in column 5 row 10 is printed too. On row 1 this can be 0, and a blank screen then
  // gives no text.
  int last_row = below ? cursor_row : cursor_row - 1;
  for (int row = screen_rows; row > std::max(last_row, 0); --row) {
    bool blank = true;
    // Looks at the whole width, not just the part that fits, so a row whose text is cut off still
    // counts as used.
    for (int column = 1; column <= screen.width() && blank; ++column) {
      blank = is_blank(screen.at(row, column));
    }
    if (!blank) {
      last_row = row;
      break;
    }
  }
  const int fit = cells_that_fit(screen, terminal_columns);
  std::string text;
  for (int row = 1; row <= last_row; ++row) {
    append_row(text, screen, row, fit, mode, glyphs);
    text += "\r\n";
  }
  return text;
}

std::string final_screen_in_place(const Screen& screen, const CursorView& cursor,
                                  int terminal_columns, ColourMode mode, FinalCursor end,
                                  GlyphSet glyphs) {
  const int cell_columns = screen.width() == 40 ? 2 : 1;
  const int fit = cells_that_fit(screen, terminal_columns);
  std::string text = terminfo::clear_sequence();
  for (int row = 1; row <= screen_rows; ++row) {
    // Writing the terminal's last cell scrolls a terminal that wraps at once: it stays blank.
    const bool last_cell_scrolls = row == screen_rows && fit * cell_columns >= terminal_columns &&
                                   terminfo::last_cell_scrolls();
    text += terminfo::move_sequence(row, 1);
    append_row(text, screen, row, last_cell_scrolls ? fit - 1 : fit, mode, glyphs);
  }
  const int row = std::clamp(cursor.row, 1, screen_rows);
  if (end == FinalCursor::below_cursor) {
    if (row == screen_rows) {
      // There is no row below the last one, so the line feed scrolls the screen to make it.
      text += terminfo::move_sequence(row, 1) + "\r\n";
    } else {
      text += terminfo::move_sequence(row + 1, 1);
    }
    return text + terminfo::clear_to_end_of_line();
  }
  const int column = std::clamp(cursor.column, 1, fit);
  // At two terminal columns per cell, screen column 10 starts at terminal column 19.
  text += terminfo::move_sequence(row, (column - 1) * cell_columns + 1);
  return text;
}

}  // namespace console
