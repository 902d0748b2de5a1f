// The output operations: cursor, colours, printing under the screen's wrap and scroll rules.
#include <string>

#include "console/format.h"
#include "console/internal/failure.h"
#include "console/screen.h"
#include "console_state.h"
#include "output_internal.h"

namespace console {

namespace {

bool in_range(int value, int low, int high) {
  return value >= low && value <= high;
}

int width() {
  return state().screen.width();
}

void check_cell(std::string_view operation, int row, int column) {
  if (!in_range(row, 1, screen_rows) || !in_range(column, 1, width())) fail(operation);
}

void scroll_window(ConsoleState& s) {
  s.screen.scroll_up(1, window_rows, Cell{32, s.attribute});
  ++s.scroll_count;
}

// The adapter code, asked of the host once. No event delivery: set_colour uses it mid-operation.
int adapter_code() {
  ConsoleState& s = state();
  if (s.adapter == 0) {
    s.adapter = s.host->display_adapter();
    // An answer outside 1 to 11 is stored as 7, so the field does not stay 0 and the host is not
    // asked again.
    if (!in_range(s.adapter, 1, 11)) s.adapter = 7;
  }
  return s.adapter;
}

bool monochrome() {
  const int adapter = adapter_code();
  return adapter == 1 || adapter == 2 || adapter == 4 || adapter == 6 || adapter == 8;
}

// Foregrounds 16 to 31 are 0 to 15 with the blink bit, and backgrounds 8 to 15 repeat 0 to 7: on a
// colour adapter, 30 on 1 gives 128 + 16 + 14 = 158.
std::uint8_t compute_attribute(int foreground, int background) {
  const int blink = foreground >= 16 ? 128 : 0;
  int back = background % 8;
  int fore = foreground % 16;
  if (monochrome()) {
    // As a monochrome adapter shows the attribute: a dark text on black is not shown, on white
    // it is reverse video, and on any other background it is plain text, light on black (bright
    // for dark grey); every other text loses its background.
    const bool dark = fore == 0 || fore == 8;
    // Tests the background asked for, so it has to run before back is overwritten. It turns 0 into
    // 7 and 8 into 15.
    if (dark && back != 0 && back != 7) fore += 7;
    back = dark && back == 7 ? 7 : 0;
  }
  return static_cast<std::uint8_t>(blink + 16 * back + fore);
}

// Keeps an item in one piece where it can: 11 characters at column 71 of 80 start on the next row.
// From column 1 a longer item is printed anyway and wraps as it goes. Control codes count as
// characters here.
void print_item(std::string_view item) {
  ConsoleState& s = state();
  const int left = width() - (s.column - 1);
  if (static_cast<int>(item.size()) > left && s.column != 1) print_newline();
  for (const char c : item) print_char(static_cast<std::uint8_t>(c));
}

void finish(End end) {
  if (end == End::newline) print_newline();
}

}  // namespace

void print_newline() {
  ConsoleState& s = state();
  // Row 25 lies below the scrolled window, so the cursor is put back on the window's last row
  // first.
  if (s.row >= window_rows) {
    s.row = window_rows;
    scroll_window(s);
  } else {
    ++s.row;
  }
  s.column = 1;
}

// Filling the last column leaves the cursor at width + 1, a pending wrap, so a full bottom row
// does not scroll until something more is printed.
void put_glyph(std::uint8_t code) {
  ConsoleState& s = state();
  if (s.column > width()) print_newline();
  s.screen.at(s.row, s.column) = Cell{code, s.attribute};
  ++s.column;
}

void print_char(std::uint8_t code) {
  ConsoleState& s = state();
  const int w = width();
  switch (code) {
    case 7:
      sound_beep();
      return;
    case 9:
      // Writes at least one blank and stops at column 9, 17 and so on; from column 73 of 80 the
      // tab ends in a pending wrap.
      do {
        put_glyph(32);
      } while ((s.column - 1) % 8 != 0);
      return;
    case 10:
    case 13:
      print_newline();
      return;
    case 11:
      s.row = 1;
      s.column = 1;
      return;
    case 12:
      // Unlike clear_screen, this leaves the row below the window as it is.
      s.screen.fill_rows(1, window_rows, Cell{32, s.attribute});
      s.row = 1;
      s.column = 1;
      return;
    default:
      break;
  }
  if (code < 28 || code > 31) {
    put_glyph(code);
    return;
  }
  // Cursor movement; a pending wrap counts as standing in the last column.
  if (s.column > w) s.column = w;
  switch (code) {
    case 28:
      // On rows 24 and 25 the cursor stays in the last column, as there is no next row to go on
      // to.
      if (s.column < w) {
        ++s.column;
      } else if (s.row <= 23) {
        ++s.row;
        s.column = 1;
      }
      return;
    case 29:
      if (s.column > 1) {
        --s.column;
      } else if (s.row >= 2 && s.row <= 24) {
        --s.row;
        s.column = w;
      }
      return;
    case 30:
      // Row 25 can be neither left by this code nor entered by code 31.
      if (s.row != 1 && s.row != 25) --s.row;
      return;
    default:  // 31
      if (s.row != 24 && s.row != 25) ++s.row;
      return;
  }
}

void clear_screen() {
  begin_operation();
  note_activity();
  ConsoleState& s = state();
  s.screen.fill_rows(1, screen_rows, Cell{32, s.attribute});
  s.row = 1;
  s.column = 1;
}

// All arguments are checked before the first change, so a rejected call leaves the cursor as it
// was. An omitted argument keeps its current value, apart from a pending wrap when only the row is
// given.
void locate(std::optional<int> row, std::optional<int> column, std::optional<int> cursor_visible) {
  begin_operation();
  note_activity();
  ConsoleState& s = state();
  if (row && !in_range(*row, 1, screen_rows)) fail("locate");
  if (column && !in_range(*column, 1, width())) fail("locate");
  if (cursor_visible && !in_range(*cursor_visible, 0, 1)) fail("locate");
  if (row) s.row = *row;
  if (column) {
    s.column = *column;
  } else if (row && s.column > width()) {
    s.column = width();  // a move of the row alone keeps the cursor on the screen
  }
  if (cursor_visible) s.cursor_visible = *cursor_visible == 1;
}

void place_cursor(std::optional<CursorView> cursor) {
  begin_operation();
  note_activity();
  if (cursor) check_cell("place_cursor", cursor->row, cursor->column);
  state().placed_cursor = cursor;
}

// An omitted foreground or background keeps its remembered value, and the attribute is computed
// again from both. Cells already on the screen keep the attribute they were written with.
void set_colour(std::optional<int> foreground, std::optional<int> background,
                std::optional<int> border) {
  begin_operation();
  note_activity();
  if (foreground && !in_range(*foreground, 0, 31)) fail("set_colour");
  if (background && !in_range(*background, 0, 15)) fail("set_colour");
  if (border && !in_range(*border, 0, 15)) fail("set_colour");
  ConsoleState& s = state();
  if (foreground) s.foreground = *foreground;
  if (background) s.background = *background;
  s.attribute = compute_attribute(s.foreground, s.background);
}

void print_text(std::string_view text, End end) {
  begin_operation();
  note_activity();
  print_item(text);
  finish(end);
}

void print_at(int row, int column, std::string_view text, End end) {
  locate(row, column);
  print_text(text, end);
}

void print_number(float value, End end) {
  begin_operation();
  note_activity();
  // The trailing blank is part of the item, so it counts when deciding whether the number fits on
  // the row.
  print_item(format_single(value) + ' ');
  finish(end);
}

void print_number(double value, End end) {
  begin_operation();
  note_activity();
  print_item(format_double(value) + ' ');
  finish(end);
}

void print_number(int value, End end) {
  begin_operation();
  note_activity();
  if (!in_range(value, -32768, 32767)) fail("print_number");
  print_item(format_integer(value) + ' ');
  finish(end);
}

void print_spaces(int n) {
  begin_operation();
  note_activity();
  // Whole rows are dropped: at width 80, 85 prints 5 blanks and 80 prints none.
  const int count = n < 0 ? 0 : n % width();
  for (int i = 0; i < count; ++i) put_glyph(32);
}

void tab_to_column(int n) {
  begin_operation();
  note_activity();
  ConsoleState& s = state();
  // Columns past the width fold back: at width 80, 85 becomes 84 % 80 + 1 = 5. Values below 1
  // count as 1.
  const int target = ((n < 1 ? 1 : n) - 1) % width() + 1;
  if (s.column > target) print_newline();
  while (s.column < target) put_glyph(32);
}

void print_using(std::string_view picture, float value, End end) {
  begin_operation();
  note_activity();
  const std::optional<std::string> text = format_using(picture, static_cast<double>(value));
  if (!text) fail("print_using");
  // Bypasses print_item, so the text starts at the cursor and may break at the end of the row.
  for (const char c : *text) print_char(static_cast<std::uint8_t>(c));
  finish(end);
}

// Reports a pending wrap as already done, without moving the cursor: row 10 with column 81 of 80
// reads as row 11, column 1. At the bottom of the window the answer is window_rows, where
// print_newline would leave the cursor after scrolling.
int cursor_row() {
  begin_operation();
  const ConsoleState& s = state();
  if (s.column <= s.screen.width()) return s.row;
  return s.row >= window_rows ? window_rows : s.row + 1;
}

int cursor_column() {
  begin_operation();
  const ConsoleState& s = state();
  return s.column > s.screen.width() ? 1 : s.column;
}

void set_text_width(int columns) {
  begin_operation();
  note_activity();
  if (columns != 40 && columns != 80) fail("set_text_width");
  ConsoleState& s = state();
  if (columns == s.screen.width()) return;
  s.screen.reset(columns);
  s.row = 1;
  s.column = 1;
}

void set_text_mode() {
  begin_operation();
  note_activity();
}

void hide_key_labels() {
  begin_operation();
  note_activity();
}

void write_cell(int row, int column, int code) {
  begin_operation();
  note_activity();
  check_cell("write_cell", row, column);
  if (!in_range(code, 0, 255)) fail("write_cell");
  // The attribute and the cursor stay, and a control code such as 7 or 12 is stored without
  // acting.
  state().screen.at(row, column).code = static_cast<std::uint8_t>(code);
}

void write_cell_attribute(int row, int column, int attribute) {
  begin_operation();
  note_activity();
  check_cell("write_cell_attribute", row, column);
  if (!in_range(attribute, 0, 255)) fail("write_cell_attribute");
  state().screen.at(row, column).attribute = static_cast<std::uint8_t>(attribute);
}

int read_cell(int row, int column, int which) {
  begin_operation();
  check_cell("read_cell", row, column);
  const Cell& cell = state().screen.at(row, column);
  return which == 0 ? cell.code : cell.attribute;
}

void write_screen_byte(int offset, int value) {
  begin_operation();
  note_activity();
  const int w = width();
  if (!in_range(offset, 0, 2 * screen_rows * w - 1) || !in_range(value, 0, 255)) {
    fail("write_screen_byte");
  }
  // A cell takes two bytes, code then attribute, row after row. At width 80, offset 163 is row 163
  // / 160 + 1 = 2 and column 3 / 2 + 1 = 2, and being odd, the attribute; at width 40 it falls in
  // row 3.
  Cell& cell = state().screen.at(offset / (2 * w) + 1, (offset % (2 * w)) / 2 + 1);
  (offset % 2 == 0 ? cell.code : cell.attribute) = static_cast<std::uint8_t>(value);
}

int read_screen_byte(int offset) {
  begin_operation();
  const int w = width();
  if (!in_range(offset, 0, 2 * screen_rows * w - 1)) fail("read_screen_byte");
  const Cell& cell = state().screen.at(offset / (2 * w) + 1, (offset % (2 * w)) / 2 + 1);
  return offset % 2 == 0 ? cell.code : cell.attribute;
}

int display_adapter_type() {
  begin_operation();
  return adapter_code();
}

bool display_is_monochrome() {
  begin_operation();
  return monochrome();
}

}  // namespace console
