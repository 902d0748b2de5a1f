// The text screen and the output side of the console.
//
// Bounds policy, for every operation of this header and of keyboard.h and sound.h: arguments the
// programs pass are checked against the documented ranges; a value out of range is a programming
// error that ends the program with the console's error report, error number 5 (illegal
// argument). Nothing is clamped silently.
#pragma once

#include <array>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/text.h"

namespace console {

inline constexpr int screen_rows = 25;
inline constexpr int window_rows = 24;  // rows 1-24 scroll; row 25 never does
inline constexpr int max_columns = 80;

// What follows a print: the cursor stays behind the output, or a newline is printed.
enum class End { stay, newline };

struct Cell {
  std::uint8_t code = 32;      // code page 437
  std::uint8_t attribute = 7;  // bits 0-3 foreground, 4-6 background, 7 blink
  friend bool operator==(const Cell&, const Cell&) = default;
};
// Two bytes without padding: screens compare as memory.
static_assert(sizeof(Cell) == 2);

// 25 rows of 80 or 40 cells, rows and columns counted from 1.
class Screen {
 public:
  explicit Screen(int width = 80);

  [[nodiscard]] int width() const { return width_; }
  // Changes the width; every cell becomes a blank with attribute 7.
  void reset(int width, std::uint8_t attribute = 7);

  // Row 1-25, column 1-width; unchecked beyond an assert (callers check).
  [[nodiscard]] Cell& at(int row, int column) { return cells_[index(row, column)]; }
  [[nodiscard]] const Cell& at(int row, int column) const { return cells_[index(row, column)]; }

  void fill_rows(int first_row, int last_row, Cell cell);
  // Moves rows first+1..last up by one; row last becomes `blank`.
  void scroll_up(int first_row, int last_row, Cell blank);

  // One row as its code page 437 codes (width bytes), or as UTF-8 through the glyph table.
  [[nodiscard]] std::string row_codes(int row) const;
  [[nodiscard]] std::string row_utf8(int row) const;
  [[nodiscard]] std::vector<std::uint8_t> row_attributes(int row) const;
  // All 25 rows as UTF-8, one per line.
  [[nodiscard]] std::string to_utf8() const;

  // Hosts compare the whole screen with the last one shown at every key read; a byte comparison
  // is many times faster than cell by cell.
  friend bool operator==(const Screen& a, const Screen& b) {
    return a.width_ == b.width_ &&
           std::memcmp(a.cells_.data(), b.cells_.data(), sizeof a.cells_) == 0;
  }

 private:
  [[nodiscard]] std::size_t index(int row, int column) const {
    assert(row >= 1 && row <= screen_rows && column >= 1 && column <= width_);
    return static_cast<std::size_t>((row - 1) * width_ + (column - 1));
  }
  int width_;
  std::array<Cell, screen_rows * max_columns> cells_{};
};

// The form of the hardware cursor. Hosts that can shape their cursor show it; others show their
// own.
enum class CursorShape : std::uint8_t { standard, block, underline };

// Where the host shows the hardware cursor, and whether it shows it.
struct CursorView {
  int row = 1;
  int column = 1;  // 1-width; the last column while a wrap is pending
  bool visible = false;
  CursorShape shape = CursorShape::standard;
  friend bool operator==(const CursorView&, const CursorView&) = default;
};

// Unicode scalar of a code page 437 code, as the screen shows it (0 and 255 as blanks, 1-31 as
// their pictures, 127 as the house).
[[nodiscard]] char32_t cp437_to_unicode(std::uint8_t code);
// The code page 437 code of a Unicode scalar, when the table has it.
[[nodiscard]] std::optional<std::uint8_t> unicode_to_cp437(char32_t scalar);
// UTF-8 of a code page 437 text.
[[nodiscard]] std::string cp437_to_utf8(std::string_view text);

// --- Output operations -------------------------------------------------------------------------

void clear_screen();
// Omitted row or column keeps the current one; cursor_visible 0/1 sets the cursor-visible flag.
void locate(std::optional<int> row = {}, std::optional<int> column = {},
            std::optional<int> cursor_visible = {});
// foreground 0-31 (16-31 blinking), background 0-15 (low three bits used), border 0-15 (ignored).
void set_colour(std::optional<int> foreground = {}, std::optional<int> background = {},
                std::optional<int> border = {});
void print_text(std::string_view text, End end = End::stay);
// locate(row, column), then print_text(text, end). The end has no default: programs use both, and
// each call says which.
void print_at(int row, int column, std::string_view text, End end);
void print_number(float value, End end = End::stay);
void print_number(double value, End end = End::stay);  // double precision: 16 digits
void print_number(int value, End end = End::stay);     // a 16-bit integer (-32768..32767)
void print_spaces(int n);
void tab_to_column(int n);
void print_using(std::string_view picture, float value, End end = End::stay);
[[nodiscard]] int cursor_row();
[[nodiscard]] int cursor_column();
void set_text_width(int columns);  // 40 or 80
void set_text_mode();
void hide_key_labels();
void write_cell(int row, int column, int code);                 // code 0-255
void write_cell_attribute(int row, int column, int attribute);  // attribute 0-255
// which 0: the character code; otherwise the attribute.
[[nodiscard]] int read_cell(int row, int column, int which = 0);
[[nodiscard]] bool display_is_monochrome();
[[nodiscard]] int display_adapter_type();  // 1-11

// The screen memory view: byte `offset` of the screen image (2 bytes a cell, character then
// attribute, row-major at the current width). offset 0 to 2 * 25 * width - 1; value 0-255.
void write_screen_byte(int offset, int value);
[[nodiscard]] int read_screen_byte(int offset);

// Shows the hardware cursor as `cursor` says, apart from the print position, which stays where
// it is (the viewer's own screen services place their cursor like this); nothing: the cursor
// follows the print position again. Row 1-25, column 1-width.
void place_cursor(std::optional<CursorView> cursor);

// The current screen, for hosts and tests.
[[nodiscard]] const Screen& current_screen();

}  // namespace console
