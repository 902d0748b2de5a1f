// A terminal for tests: what a byte stream leaves on an xterm screen (cells, cursor, modes), for
// the control sequences the terminal host sends and nothing more. Whatever falls outside them is
// listed in `unknown()`, never skipped, so a test can see that every byte was understood.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/internal/cell_style.h"

namespace console::testing {

struct VtCell {
  char32_t glyph = U' ';
  // Shown from the DEC line-drawing set: `glyph` is the letter that was sent ('q' a line).
  bool line_drawing = false;
  CellStyle style;  // `hidden` is never set: no sequence of the subset sets it
  friend bool operator==(const VtCell&, const VtCell&) = default;
};

struct VtOptions {
  // Erasing (EL, ED, ECH, IL, DL, scrolling) fills with the current background (bce); else
  // with the default one. Erased cells keep no other attribute.
  bool erase_keeps_background = true;
  // xterm's delayed wrap: after the last column is written the cursor stays there until the
  // next character. Off: the cursor goes to the next line at once (automatic margins without
  // the delay), scrolling at the bottom of the scroll region.
  bool delayed_wrap = true;
  // Where xterm and tmux disagree, and a writer may count on neither. xterm (true): IL and DL
  // put the cursor at the left margin; with the wrap pending, BS and CUB count from the last
  // column, and LF, VPA, EL and ECH end the wrap. tmux (false): IL and DL leave the column; the
  // pending cursor is one past the last column, for BS and CUB too, and LF, VPA, EL to the end
  // of the line and ECH leave the wrap pending (the last two erasing nothing).
  bool xterm_cursor_rules = true;
};

// Understood: UTF-8 printable characters; CR, LF, BS, SO, SI; ESC ( 0, ESC ( B, ESC ) 0,
// ESC ) B, ESC # 5, ESC # 6, ESC 7, ESC 8, ESC =, ESC >; CSI H f A B C D G ` d K J L M X P @ r m,
// CSI ? 25/12/1049 h/l and CSI n SP q (the last two groups and ESC = / ESC > change nothing
// shown but the cursor's visibility and the alternate screen).
class VtModel {
 public:
  VtModel(int rows, int columns, VtOptions options = {});

  // Interprets `bytes`; a sequence cut at the end waits for the next call.
  void feed(std::string_view bytes);

  [[nodiscard]] int rows() const { return rows_; }
  [[nodiscard]] int columns() const { return columns_; }
  // The cells a row shows: the columns, or half of them on a double-width row.
  [[nodiscard]] int width(int row) const;
  [[nodiscard]] bool double_width(int row) const;
  // A shown cell: 0 <= row < rows(), 0 <= column < width(row).
  [[nodiscard]] const VtCell& at(int row, int column) const;
  // The shown glyphs (line-drawing letters as sent), row by row joined by '\n', each row's
  // trailing blanks left out; for golden screens in tests.
  [[nodiscard]] std::string text() const;

  [[nodiscard]] int cursor_row() const { return cursor_row_; }
  [[nodiscard]] int cursor_column() const { return cursor_column_; }
  [[nodiscard]] bool cursor_visible() const { return cursor_visible_; }
  // The last column was written and the next character goes to the next line first.
  [[nodiscard]] bool pending_wrap() const { return pending_wrap_; }
  [[nodiscard]] int scroll_top() const { return top_; }
  [[nodiscard]] int scroll_bottom() const { return bottom_; }
  [[nodiscard]] const CellStyle& style() const { return style_; }
  // Whether characters now go out in the line-drawing set.
  [[nodiscard]] bool line_drawing() const { return charsets_[shifted_ ? 1 : 0]; }
  [[nodiscard]] bool alternate_screen() const { return alternate_; }

  // Each sequence or byte not understood, made readable (\xNN), in the order it came.
  [[nodiscard]] const std::vector<std::string>& unknown() const { return unknown_; }

 private:
  struct Line {
    std::vector<VtCell> cells;
    bool doubled = false;
  };
  struct Saved {
    int row = 0;
    int column = 0;
    bool pending_wrap = false;
    CellStyle style;
    bool charsets[2] = {false, false};
    bool shifted = false;
  };

  // Each returns the bytes it used, or 0 when `at` holds only the start of a sequence.
  std::size_t take_escape(std::string_view at);
  std::size_t take_csi(std::string_view at);
  void control_sequence(char private_marker, std::string_view parameters,
                        std::string_view intermediates, char final_byte, std::string_view whole);
  bool select_graphic_rendition(std::string_view parameters);
  void print(char32_t glyph);
  void line_feed();
  void cursor_back(int count);
  [[nodiscard]] bool tmux_pending() const;
  void scroll_up(int top, int bottom, int count);
  void scroll_down(int top, int bottom, int count);
  void move_to(int row, int column);
  [[nodiscard]] VtCell blank() const;
  [[nodiscard]] Line blank_line() const;
  void erase(int row, int from, int to);
  void save_cursor(Saved& into) const;
  void restore_cursor(const Saved& from);
  void report(std::string_view bytes);

  int rows_ = 0;
  int columns_ = 0;
  VtOptions options_;
  std::vector<Line> lines_;
  int cursor_row_ = 0;
  int cursor_column_ = 0;
  bool cursor_visible_ = true;
  bool pending_wrap_ = false;
  int top_ = 0;
  int bottom_ = 0;
  CellStyle style_;
  bool charsets_[2] = {false, false};  // G0 and G1: line drawing or ASCII
  bool shifted_ = false;               // SO: G1 in use
  Saved saved_;
  bool alternate_ = false;
  std::vector<Line> main_lines_;
  Saved main_cursor_;
  std::string waiting_;
  std::vector<std::string> unknown_;
};

}  // namespace console::testing
