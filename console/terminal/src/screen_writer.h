// The terminal host's own screen update: what the terminal shows is kept cell by cell, and each
// update sends the fewest bytes it can find that bring it to the next screen. Pure: the control
// strings come in as data (read from terminfo by the host, typed in by the tests), and the
// bytes go out as a string for the host to write.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "console/internal/cell_style.h"

namespace console {

// One terminal cell: the glyph and its style. In the ASCII glyph set a line-drawing glyph is the
// acsc letter of the terminal's line-drawing set.
struct TermCell {
  char32_t glyph = U' ';
  bool line_drawing = false;
  std::uint8_t unused[3] = {};  // named and zero: cells compare as memory
  CellStyle style;
  // Thousands are compared for each update: as memory, which every bit of a cell is part of,
  // in three words (a call of memcmp would cost more than the comparison).
  friend bool operator==(const TermCell& a, const TermCell& b) {
    std::uint64_t a_words[2];
    std::uint64_t b_words[2];
    std::uint32_t a_last = 0;
    std::uint32_t b_last = 0;
    std::memcpy(a_words, &a, sizeof a_words);
    std::memcpy(b_words, &b, sizeof b_words);
    std::memcpy(&a_last, reinterpret_cast<const char*>(&a) + sizeof a_words, sizeof a_last);
    std::memcpy(&b_last, reinterpret_cast<const char*>(&b) + sizeof b_words, sizeof b_last);
    return ((a_words[0] ^ b_words[0]) | (a_words[1] ^ b_words[1]) | (a_last ^ b_last)) == 0;
  }
};
static_assert(std::has_unique_object_representations_v<TermCell>);
static_assert(sizeof(TermCell) == 2 * sizeof(std::uint64_t) + sizeof(std::uint32_t));

// A blank shows only its background (and underline or reverse video, which colour it): blanks
// that look alike compare equal once normalised, so none is drawn again for nothing.
[[nodiscard]] TermCell normalised(TermCell cell);
// Whether the cell is a blank, which erasing can make.
[[nodiscard]] bool is_blank(const TermCell& cell);

// The terminal's cells, row by row from the top left; positions count from 0.
class TermGrid {
 public:
  TermGrid() = default;
  TermGrid(int rows, int columns);
  [[nodiscard]] int rows() const { return rows_; }
  [[nodiscard]] int columns() const { return columns_; }
  [[nodiscard]] const TermCell& at(int row, int column) const {
    return cells_[static_cast<std::size_t>(row * columns_ + column)];
  }
  // Stores the cell normalised.
  void set(int row, int column, const TermCell& cell);
  [[nodiscard]] bool row_equals(int row, const TermGrid& other, int other_row) const;
  // The row's cells, columns() of them.
  [[nodiscard]] const TermCell* row_cells(int row) const {
    return cells_.data() + static_cast<std::ptrdiff_t>(row * columns_);
  }
  // The row's cells, for a caller that stores them normalised (as set() does).
  [[nodiscard]] TermCell* normalised_row(int row) { return row_cells(row); }
  friend bool operator==(const TermGrid&, const TermGrid&) = default;

 private:
  friend class ScreenWriter;
  [[nodiscard]] TermCell* row_cells(int row) {
    return cells_.data() + static_cast<std::ptrdiff_t>(row * columns_);
  }
  int rows_ = 0;
  int columns_ = 0;
  std::vector<TermCell> cells_;
};

struct TermPosition {
  int row = 0;
  int column = 0;
  friend bool operator==(const TermPosition&, const TermPosition&) = default;
};

// The terminal's control strings, padding resolved; an empty string (or an empty function) is a
// capability the terminal lacks. Positions and counts are as the writer means them (from 0 for
// positions); the functions give the whole sequence.
struct TerminalControls {
  std::function<std::string(int row, int column)> move;  // cup: required
  std::string clear;                                     // clear: the screen, cursor home
  std::string erase_to_end_of_line;                      // el
  std::string carriage_return = "\r";                    // cr
  // A line feed that only moves down (the terminal's output processing is off); empty where
  // moving down must be done otherwise.
  std::string line_feed;
  std::string cursor_left;                           // cub1
  std::function<std::string(int n)> right;           // cuf
  std::function<std::string(int n)> left;            // cub
  std::function<std::string(int n)> up;              // cuu
  std::function<std::string(int n)> down;            // cud
  std::function<std::string(int column)> to_column;  // hpa
  std::function<std::string(int row)> to_row;        // vpa
  std::function<std::string(int n)> delete_lines;    // dl (or dl1 repeated)
  std::function<std::string(int n)> insert_lines;    // il (or il1 repeated)
  std::string hide_cursor;                           // civis
  std::string show_cursor;                           // cnorm
  std::string line_drawing_on;                       // smacs
  std::string line_drawing_off;                      // rmacs
  // Erasing (el, clear, dl, il) fills with the current background (bce); else with the
  // terminal's own colours, which no cell of the program's asks for except the default (-1).
  bool erase_keeps_background = false;
  // Writing the bottom right cell scrolls the screen (automatic margins without the delay).
  bool last_cell_scrolls = false;
  // The DEC double-width line, sent on every row drawn after the screen was cleared; scrolling
  // is then never used (inserted lines are single width). Empty: single width.
  std::string double_width_line;

  // Styles. With `ecma_sgr` one select-graphic-rendition sequence carries every change
  // ("\x1b[" parameters joined by ';' "m"), its colour parameters from `colour_parameters`
  // ("38;5;248", "48;2;0;0;0"; -1 gives "39" or "49"). Otherwise `reset_style` (sgr0) and the
  // strings below are sent one after the other.
  bool ecma_sgr = true;
  std::function<std::string(int colour, bool background)> colour_parameters;
  std::string reset_style;  // sgr0
  std::string bold;
  std::string blink;
  std::string reverse;
  std::string underline;
  std::function<std::string(int colour, bool background)> colour_sequence;  // setaf / setab
};

// What the writer knows the terminal shows, and the bytes of each update. Not thread safe.
class ScreenWriter {
 public:
  ScreenWriter(TerminalControls controls, int rows, int columns);

  // The terminal's size changed, or something else drew on it: the next update clears it and
  // draws everything, and sends the cursor's visibility and the style whatever they were.
  void invalidate(int rows, int columns);
  // Bytes were sent that moved the cursor or changed the style (the cursor's shape, a line
  // width): the next update places and styles from scratch.
  void forget_cursor_and_style();

  // The bytes that bring the terminal from what it shows to `next` (the writer's size), ending
  // with the cursor shown at `cursor`, or hidden (and left wherever it is) without one. Of the
  // ways it knows (cell changes only; a scroll of a block of rows, then the changes; clearing,
  // then drawing) it returns the shortest. Afterwards the terminal is taken to show `next`.
  [[nodiscard]] std::string update(const TermGrid& next, std::optional<TermPosition> cursor);

  [[nodiscard]] const TermGrid& shown() const { return shown_; }

 private:
  // What the terminal is in, as far as it is known (nullopt: not known).
  struct Pen {
    std::optional<TermPosition> at;  // a column of columns() means past the last (wrap pending)
    std::optional<CellStyle> style;
    std::optional<bool> line_drawing;
  };
  // A way of updating as it is tried: what each row shows before the cells are drawn (a row of
  // the shown screen, or a blank one), and the terminal's state as the way leaves it.
  struct Way {
    std::vector<int> source;          // the shown row each row holds then; -1: blank
    std::vector<TermCell> blank_row;  // what a blank row holds
    Pen pen;
    std::optional<bool> cursor_visible;
    int settled_first = 0;  // rows known to hold the next screen's already (none: first > last)
    int settled_last = -1;
    std::string bytes;
  };
  struct Scroll;

  enum class Step : std::uint8_t {
    right,
    left,
    up,
    down,
    to_column,
    to_row,
    delete_lines,
    insert_lines
  };
  // A parametrised control (empty where the terminal lacks it), and the cursor address.
  [[nodiscard]] const std::string& step(Step which, int n) const;
  [[nodiscard]] const std::string& place(int row, int column) const;
  // No way along a row takes fewer bytes than this.
  [[nodiscard]] std::size_t shortest_step() const;
  [[nodiscard]] std::string move_bytes(const Pen& pen, TermPosition to) const;
  // The shortest of the moves the terminal has from one known place to another.
  [[nodiscard]] std::string search_move(TermPosition from, TermPosition to) const;
  void move_to(Pen& pen, std::string& out, TermPosition to) const;
  [[nodiscard]] std::string style_bytes(const std::optional<CellStyle>& from,
                                        const CellStyle& to) const;
  void set_style(Pen& pen, std::string& out, const CellStyle& to) const;
  void plain_background(Pen& pen, std::string& out, int background) const;
  void put(Pen& pen, std::string& out, const TermCell& cell) const;
  [[nodiscard]] bool skipped(int row, int column) const;
  [[nodiscard]] const TermCell* before(const Way& way, int row) const;
  void write_span(Pen& pen, const TermCell* shown, std::string& out, int row, int from, int to,
                  const TermGrid& next) const;
  void draw_row(Way& way, const TermGrid& next, int row) const;
  // Stops (false) once the bytes are more than `budget`: another way is shorter then.
  [[nodiscard]] bool draw_changes(Way& way, const TermGrid& next, std::size_t budget) const;
  [[nodiscard]] int erased_background(const Pen& pen) const;
  void clear_screen(Way& way, const TermGrid& next) const;
  [[nodiscard]] std::optional<Scroll> find_scroll(const TermGrid& next,
                                                  const std::vector<bool>& unchanged) const;
  void scroll(Way& way, const Scroll& scroll) const;
  void hide_if_needed(Way& way, const std::optional<TermPosition>& cursor) const;
  void finish(Way& way, const std::optional<TermPosition>& cursor) const;

  TerminalControls controls_;
  mutable std::array<std::vector<std::string>, 8> steps_;
  mutable std::vector<std::vector<std::string>> places_;
  // The moves found, kept by their two places: an update asks for the same ones again and
  // again, and each is a search through a dozen ways.
  struct KnownMove {
    std::uint32_t places = 0;  // both places packed, plus one; 0: none kept
    std::string bytes;
  };
  mutable std::vector<KnownMove> known_moves_;
  mutable std::string spare_;
  mutable std::optional<std::size_t> shortest_step_;
  std::vector<std::uint64_t> shown_sums_;  // of shown_'s rows, when worked out
  std::vector<std::uint64_t> next_sums_;
  std::vector<bool> unchanged_;        // rows the next screen has as shown
  mutable std::vector<char> offsets_;  // the moves find_scroll looks at
  TermGrid shown_;
  bool valid_ = false;
  Pen pen_;
  std::optional<bool> cursor_visible_;
};

}  // namespace console
