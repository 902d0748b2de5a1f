#include "screen_writer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

#include "console/utf8.h"

namespace console {

namespace {

// The foreground of a blank that shows none: any colour will do.
constexpr int any_colour = -2;
// A cell the terminal is not known to show: never equal to one a program draws.
constexpr char32_t unknown_glyph = 0xFFFFFFFF;
// Equal cells between two changes are written again, rather than moved over, up to this many.
constexpr int longest_rewrite = 8;

// Whether a pen in `style` writes `cell` as it must look.
bool fits(const CellStyle& style, const TermCell& cell) {
  if (cell.style.foreground == any_colour) {
    return style.background == cell.style.background && style.blink == cell.style.blink &&
           !style.reverse && !style.underline;
  }
  return style == cell.style;
}

void append_sgr_parameter(std::string& parameters, std::string_view parameter) {
  if (!parameters.empty()) parameters += ';';
  parameters += parameter;
}

}  // namespace

TermCell normalised(TermCell cell) {
  if (cell.style.hidden) {
    cell.glyph = U' ';
    cell.style.hidden = false;
  }
  if (cell.glyph == U' ') {
    cell.line_drawing = false;
    // Blinking stays: some terminals show it as a bright background.
    if (!cell.style.reverse && !cell.style.underline) {
      cell.style.foreground = any_colour;
      cell.style.bold = false;
    }
  }
  return cell;
}

bool is_blank(const TermCell& cell) {
  return cell.glyph == U' ';
}

TermGrid::TermGrid(int rows, int columns)
    : rows_(rows),
      columns_(columns),
      cells_(static_cast<std::size_t>(rows * columns), normalised(TermCell{})) {}

void TermGrid::set(int row, int column, const TermCell& cell) {
  cells_[static_cast<std::size_t>(row * columns_ + column)] = normalised(cell);
}

bool TermGrid::row_equals(int row, const TermGrid& other, int other_row) const {
  return columns_ == other.columns_ &&
         std::memcmp(row_cells(row), other.row_cells(other_row),
                     sizeof(TermCell) * static_cast<std::size_t>(columns_)) == 0;
}

// A block of rows that moved: rows [first, last] of the next screen are the shown rows `by`
// further down (by > 0: the block scrolled up) or further up (by < 0).
struct ScreenWriter::Scroll {
  int first = 0;
  int last = 0;
  int by = 0;
};

ScreenWriter::ScreenWriter(TerminalControls controls, int rows, int columns)
    : controls_(std::move(controls)) {
  invalidate(rows, columns);
}

void ScreenWriter::invalidate(int rows, int columns) {
  // The terminal's parametrised strings are worked out once for each value: an update asks for
  // the same few again and again.
  if (rows != shown_.rows() || columns != shown_.columns()) {
    for (auto& known : steps_) known.clear();
    places_.assign(static_cast<std::size_t>(rows), {});
    known_moves_.clear();
  }
  shown_ = TermGrid(rows, columns);
  shown_sums_.clear();
  pen_ = Pen{};
  cursor_visible_.reset();
  valid_ = false;
}

void ScreenWriter::forget_cursor_and_style() {
  pen_ = Pen{};
}

namespace {

// A way to move the cursor as at most three pieces of control text, each sent some times.
struct MoveWay {
  struct Piece {
    std::string_view text;
    int times = 1;
  };
  std::array<Piece, 3> pieces{};
  int count = 0;
  std::size_t size = 0;
  bool possible = true;

  MoveWay& then(std::string_view text, int times = 1) {
    if (text.empty() && times > 0) possible = false;
    pieces[static_cast<std::size_t>(count++)] = Piece{text, times};
    size += text.size() * static_cast<std::size_t>(times);
    return *this;
  }
  [[nodiscard]] std::string text() const {
    std::string out;
    for (int k = 0; k < count; ++k) {
      for (int n = 0; n < pieces[static_cast<std::size_t>(k)].times; ++n) {
        out += pieces[static_cast<std::size_t>(k)].text;
      }
    }
    return out;
  }
};

}  // namespace

const std::string& ScreenWriter::step(Step which, int n) const {
  static const std::string none;
  const auto& make = which == Step::right          ? controls_.right
                     : which == Step::left         ? controls_.left
                     : which == Step::up           ? controls_.up
                     : which == Step::down         ? controls_.down
                     : which == Step::to_column    ? controls_.to_column
                     : which == Step::to_row       ? controls_.to_row
                     : which == Step::delete_lines ? controls_.delete_lines
                                                   : controls_.insert_lines;
  if (!make) return none;
  auto& known = steps_[static_cast<std::size_t>(which)];
  const int most = std::max(shown_.rows(), shown_.columns());
  if (known.empty() && n >= 0 && n <= most) known.resize(static_cast<std::size_t>(most + 1));
  if (n < 0 || n >= static_cast<int>(known.size())) {
    spare_ = make(n);
    return spare_;
  }
  std::string& slot = known[static_cast<std::size_t>(n)];
  if (slot.empty()) slot = make(n);
  return slot;
}

std::size_t ScreenWriter::shortest_step() const {
  if (!shortest_step_) {
    // Counts and columns only ever add digits: the smallest of each way forward along a row (a
    // return alone only goes back).
    std::size_t shortest = place(0, 0).size();
    if (controls_.right) shortest = std::min(shortest, step(Step::right, 1).size());
    if (controls_.to_column) shortest = std::min(shortest, step(Step::to_column, 0).size());
    shortest_step_ = shortest;
  }
  return *shortest_step_;
}

const std::string& ScreenWriter::place(int row, int column) const {
  if (row < 0 || row >= shown_.rows() || column < 0 || column >= shown_.columns()) {
    spare_ = controls_.move(row, column);
    return spare_;
  }
  auto& known = places_[static_cast<std::size_t>(row)];
  if (known.empty()) known.resize(static_cast<std::size_t>(shown_.columns()));
  std::string& slot = known[static_cast<std::size_t>(column)];
  if (slot.empty()) slot = controls_.move(row, column);
  return slot;
}

std::string ScreenWriter::move_bytes(const Pen& pen, TermPosition to) const {
  if (pen.at && *pen.at == to) return {};
  if (!pen.at) return place(to.row, to.column);
  const TermPosition from = *pen.at;
  // The start of the next row, the move after nearly every row drawn: a line feed (and a
  // return), one byte each, is the shortest there is; the search finds the same.
  if (to.row == from.row + 1 && to.column == 0 && from.column < shown_.columns() &&
      controls_.line_feed.size() == 1 && controls_.carriage_return.size() == 1) {
    return from.column == 0 ? controls_.line_feed : controls_.line_feed + controls_.carriage_return;
  }
  const auto fits_byte = [](int n) { return n >= 0 && n < 255; };
  if (!fits_byte(from.row) || !fits_byte(from.column) || !fits_byte(to.row) ||
      !fits_byte(to.column)) {
    return search_move(from, to);
  }
  const std::uint32_t places =
      (static_cast<std::uint32_t>(from.row) << 24 | static_cast<std::uint32_t>(from.column) << 16 |
       static_cast<std::uint32_t>(to.row) << 8 | static_cast<std::uint32_t>(to.column)) +
      1;
  constexpr std::size_t kept = 1024;
  if (known_moves_.empty()) {
    // Not for the first screen: its few moves would not pay for touching the memory.
    if (!valid_) return search_move(from, to);
    known_moves_.resize(kept);
  }
  KnownMove& known = known_moves_[(places * 2654435761U >> 20) % kept];
  if (known.places != places) {
    known.places = places;
    known.bytes = search_move(from, to);
  }
  return known.bytes;
}

std::string ScreenWriter::search_move(TermPosition from, TermPosition to) const {
  MoveWay best;
  best.then(place(to.row, to.column));
  const auto consider = [&best](const MoveWay& way) {
    if (way.possible && way.size < best.size) best = way;
  };
  // Along the row from a column (-1: not known) to the target's, after `before`.
  const auto along = [&](MoveWay before, int at) {
    const int column = to.column;
    if (at == column) {
      consider(before);
      return;
    }
    if (!controls_.carriage_return.empty()) {
      MoveWay way = before;
      way.then(controls_.carriage_return);
      if (column > 0) way.then(step(Step::right, column));
      consider(way);
    }
    if (controls_.to_column) consider(MoveWay(before).then(step(Step::to_column, column)));
    if (at < 0) return;
    if (column > at && controls_.right)
      consider(MoveWay(before).then(step(Step::right, column - at)));
    if (column < at) {
      if (controls_.left) consider(MoveWay(before).then(step(Step::left, at - column)));
      if (!controls_.cursor_left.empty() && at - column <= 4) {
        consider(MoveWay(before).then(controls_.cursor_left, at - column));
      }
    }
  };
  const int column = from.column < shown_.columns() ? from.column : -1;
  if (to.row == from.row) {
    along(MoveWay{}, column);
    return best.text();
  }
  const auto vertical = [&](MoveWay way) {
    along(way, column);
    // A return first: the column is then known (and any pending wrap ends).
    if (!controls_.carriage_return.empty()) {
      MoveWay first;
      first.then(controls_.carriage_return);
      for (int k = 0; k < way.count; ++k) {
        first.then(way.pieces[static_cast<std::size_t>(k)].text,
                   way.pieces[static_cast<std::size_t>(k)].times);
      }
      along(first, 0);
    }
  };
  if (to.row > from.row) {
    const int rows = to.row - from.row;
    if (!controls_.line_feed.empty() && rows <= 8)
      vertical(MoveWay{}.then(controls_.line_feed, rows));
    if (controls_.down) vertical(MoveWay{}.then(step(Step::down, rows)));
  } else if (controls_.up) {
    vertical(MoveWay{}.then(step(Step::up, from.row - to.row)));
  }
  if (controls_.to_row) vertical(MoveWay{}.then(step(Step::to_row, to.row)));
  return best.text();
}

void ScreenWriter::move_to(Pen& pen, std::string& out, TermPosition to) const {
  if (pen.at && *pen.at == to) return;
  out += move_bytes(pen, to);
  pen.at = to;
}

std::string ScreenWriter::style_bytes(const std::optional<CellStyle>& from,
                                      const CellStyle& to) const {
  if (from && *from == to) return {};
  if (!controls_.ecma_sgr) {
    std::string out = controls_.reset_style;
    if (to.bold) out += controls_.bold;
    if (to.blink) out += controls_.blink;
    if (to.reverse) out += controls_.reverse;
    if (to.underline) out += controls_.underline;
    if (controls_.colour_sequence) {
      if (to.foreground >= 0) out += controls_.colour_sequence(to.foreground, false);
      if (to.background >= 0) out += controls_.colour_sequence(to.background, true);
    }
    return out;
  }
  const auto colour = [this](int value, bool background) {
    return controls_.colour_parameters ? controls_.colour_parameters(value, background)
                                       : std::string(background ? "49" : "39");
  };
  // From nothing: every attribute ended, then the ones wanted.
  std::string reset = "0";
  if (to.bold) append_sgr_parameter(reset, "1");
  if (to.underline) append_sgr_parameter(reset, "4");
  if (to.blink) append_sgr_parameter(reset, "5");
  if (to.reverse) append_sgr_parameter(reset, "7");
  if (to.foreground >= 0) append_sgr_parameter(reset, colour(to.foreground, false));
  if (to.background >= 0) append_sgr_parameter(reset, colour(to.background, true));
  std::string best = reset == "0" ? std::string{} : reset;
  if (from) {
    std::string change;
    if (from->bold != to.bold) append_sgr_parameter(change, to.bold ? "1" : "22");
    if (from->underline != to.underline) append_sgr_parameter(change, to.underline ? "4" : "24");
    if (from->blink != to.blink) append_sgr_parameter(change, to.blink ? "5" : "25");
    if (from->reverse != to.reverse) append_sgr_parameter(change, to.reverse ? "7" : "27");
    if (from->foreground != to.foreground) {
      append_sgr_parameter(change, colour(to.foreground, false));
    }
    if (from->background != to.background) {
      append_sgr_parameter(change, colour(to.background, true));
    }
    if (change.size() < reset.size()) best = change;
  }
  return "\x1b[" + best + "m";
}

void ScreenWriter::set_style(Pen& pen, std::string& out, const CellStyle& to) const {
  if (pen.style && *pen.style == to) return;
  out += style_bytes(pen.style, to);
  // The terminal's attribute reset may also select the normal character set.
  if (!controls_.ecma_sgr && !controls_.reset_style.empty()) pen.line_drawing.reset();
  pen.style = to;
}

void ScreenWriter::plain_background(Pen& pen, std::string& out, int background) const {
  CellStyle plain = pen.style.value_or(CellStyle{});
  if (pen.style && plain.background == background && !plain.reverse && !plain.underline) return;
  plain.background = background;
  plain.reverse = false;
  plain.underline = false;
  set_style(pen, out, plain);
}

void ScreenWriter::put(Pen& pen, std::string& out, const TermCell& cell) const {
  if (!pen.style || !fits(*pen.style, cell)) {
    CellStyle style = cell.style;
    if (style.foreground == any_colour) {
      // A blank takes whatever foreground and weight the pen has.
      const CellStyle now = pen.style.value_or(CellStyle{});
      style.foreground = now.foreground;
      style.bold = now.bold;
    }
    set_style(pen, out, style);
  }
  if (cell.line_drawing) {
    if (pen.line_drawing != true) out += controls_.line_drawing_on;
    pen.line_drawing = true;
  } else if (cell.glyph != U' ' && pen.line_drawing != false) {
    // A blank is a blank in either set.
    out += controls_.line_drawing_off;
    pen.line_drawing = false;
  }
  if (cell.glyph < 0x80) {
    out += static_cast<char>(cell.glyph);
  } else {
    append_utf8(out, cell.glyph);
  }
  pen.at->column += 1;
  // Without the delayed wrap the cursor is at the start of the next row at once.
  if (controls_.last_cell_scrolls && pen.at->column == shown_.columns()) {
    pen.at = TermPosition{pen.at->row + 1, 0};
  }
}

bool ScreenWriter::skipped(int row, int column) const {
  // Where writing the bottom right cell would scroll the screen, it is left as it is.
  return controls_.last_cell_scrolls && row == shown_.rows() - 1 && column == shown_.columns() - 1;
}

const TermCell* ScreenWriter::before(const Way& way, int row) const {
  const int source = way.source[static_cast<std::size_t>(row)];
  return source < 0 ? way.blank_row.data() : shown_.row_cells(source);
}

void ScreenWriter::write_span(Pen& pen, const TermCell* shown, std::string& out, int row, int from,
                              int to, const TermGrid& next) const {
  const TermCell* wanted = next.row_cells(row);
  const auto same = [&](int column) {
    return skipped(row, column) || shown[column] == wanted[column];
  };
  // The last column that a run of glyphs may take (where writing the last one scrolls, no run
  // takes it: put moves the pen to the next row there).
  const int last_plain = std::min(to, controls_.last_cell_scrolls ? shown_.columns() - 2 : to);
  int column = from;
  while (column <= to) {
    if (!same(column)) {
      move_to(pen, out, {row, column});
      put(pen, out, wanted[column]);
      ++column;
      // Most changes are runs of text in one style: the cells that changed and that put would
      // send as their glyph alone (in the pen's style and character set), in one go.
      // A few cells that are right already between two changes go with them, as the rewrite
      // below would send them: shorter than any move over them.
      const CellStyle style = *pen.style;
      const bool text_set = pen.line_drawing == false;
      const auto plain = [&](int at) {
        const TermCell& cell = wanted[at];
        return !cell.line_drawing && (cell.glyph == U' ' || text_set) && fits(style, cell);
      };
      const int rewrite = static_cast<int>(
          std::min<std::size_t>(shortest_step(), static_cast<std::size_t>(longest_rewrite)));
      int end = column;
      for (;;) {
        while (end <= last_plain && !(wanted[end] == shown[end]) && plain(end)) ++end;
        int equal_end = end;
        while (equal_end <= last_plain && equal_end - end < rewrite &&
               wanted[equal_end] == shown[equal_end] && plain(equal_end)) {
          ++equal_end;
        }
        if (equal_end == end || equal_end > last_plain || wanted[equal_end] == shown[equal_end] ||
            !plain(equal_end)) {
          break;
        }
        end = equal_end;
      }
      if (end > column) {
        std::array<char, 256> bytes;
        std::size_t used = 0;
        for (int c = column; c < end; ++c) {
          if (used + 4 > bytes.size()) {
            out.append(bytes.data(), used);
            used = 0;
          }
          used += encode_utf8(wanted[c].glyph, bytes.data() + used);
        }
        out.append(bytes.data(), used);
        pen.at->column += end - column;
        column = end;
      }
      continue;
    }
    int end = column;
    while (end <= to && same(end)) ++end;
    if (end > to) break;
    // Cells that are already right between two changes: written again where that is shorter
    // than moving over them.
    if (pen.at && *pen.at == TermPosition{row, column} && end - column <= longest_rewrite) {
      Pen trial = pen;
      std::string bytes;
      bool possible = true;
      for (int c = column; c < end && possible; ++c) {
        possible = !skipped(row, c);
        if (possible) put(trial, bytes, wanted[c]);
      }
      // No move forward along a row is shorter than the shortest forward step: a rewrite that
      // short needs no look at the moves.
      if (possible &&
          (bytes.size() <= shortest_step() || bytes.size() <= move_bytes(pen, {row, end}).size())) {
        out += bytes;
        pen = trial;
      }
    }
    column = end;
  }
}

int ScreenWriter::erased_background(const Pen& pen) const {
  if (!controls_.erase_keeps_background) return -1;
  return pen.style ? pen.style->background : -1;
}

void ScreenWriter::draw_row(Way& way, const TermGrid& next, int row) const {
  const int columns = next.columns();
  const TermCell* shown = before(way, row);
  const TermCell* wanted = next.row_cells(row);
  // The first and the last cell that change (the one left alone never counts), each found from
  // its end of the row.
  int first = 0;
  while (first < columns && shown[first] == wanted[first]) ++first;
  if (first < columns && skipped(row, first)) ++first;
  if (first >= columns) return;
  int last = columns - 1;
  if (skipped(row, last)) --last;
  while (last > first && shown[last] == wanted[last]) --last;
  // Written cell by cell.
  Pen pen = way.pen;
  std::string& out = way.bytes;
  const std::size_t start = out.size();
  write_span(pen, shown, out, row, first, last, next);
  // Or the blanks that end the row erased to the end of the line, where that is shorter.
  const TermCell& end = wanted[columns - 1];
  int blanks_from = columns;
  while (blanks_from > 0 && wanted[blanks_from - 1] == end) --blanks_from;
  // Erasing makes plain blanks: not blinking ones.
  const bool erasable = is_blank(end) && !end.style.reverse && !end.style.underline &&
                        !end.style.blink &&
                        (controls_.erase_keeps_background || end.style.background == -1) &&
                        !controls_.erase_to_end_of_line.empty() && !skipped(row, columns - 1);
  if (erasable && blanks_from <= last) {
    Pen erase_pen = way.pen;
    std::string bytes;
    if (first < blanks_from) {
      write_span(erase_pen, shown, bytes, row, first, blanks_from - 1, next);
    }
    move_to(erase_pen, bytes, {row, std::max(first, blanks_from)});
    plain_background(erase_pen, bytes, end.style.background);
    bytes += controls_.erase_to_end_of_line;
    if (bytes.size() < out.size() - start) {
      out.resize(start);
      out += bytes;
      pen = erase_pen;
    }
  }
  way.pen = pen;
}

bool ScreenWriter::draw_changes(Way& way, const TermGrid& next, std::size_t budget) const {
  for (int row = 0; row < next.rows(); ++row) {
    const int source = way.source[static_cast<std::size_t>(row)];
    // Rows known to be right already: in place and unchanged, or moved there by the scroll.
    if (source == row && valid_ && unchanged_[static_cast<std::size_t>(row)]) continue;
    if (row >= way.settled_first && row <= way.settled_last) continue;
    draw_row(way, next, row);
    if (way.bytes.size() > budget) return false;
  }
  return true;
}

void ScreenWriter::clear_screen(Way& way, const TermGrid& next) const {
  const int rows = next.rows();
  const int columns = next.columns();
  std::fill(way.source.begin(), way.source.end(), -1);
  if (controls_.clear.empty()) {
    // Nothing is known to be shown: every cell is written.
    TermCell unknown;
    unknown.glyph = unknown_glyph;
    way.blank_row.assign(static_cast<std::size_t>(columns), unknown);
    return;
  }
  // Cleared in the background the most blanks of the next screen have, where erasing keeps it.
  int background = -1;
  if (controls_.erase_keeps_background) {
    std::vector<std::pair<int, int>> counts;  // background, blanks
    const TermCell* cell = next.row_cells(0);
    for (int n = rows * columns; n > 0; --n, ++cell) {
      if (!is_blank(*cell) || cell->style.reverse || cell->style.underline) continue;
      if (counts.empty() || counts.back().first != cell->style.background) {
        auto found = std::find_if(counts.begin(), counts.end(), [&](const auto& count) {
          return count.first == cell->style.background;
        });
        if (found == counts.end()) {
          counts.emplace_back(cell->style.background, 0);
        } else {
          std::iter_swap(found, counts.end() - 1);
        }
      }
      ++counts.back().second;
    }
    const auto most =
        std::max_element(counts.begin(), counts.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
    if (most != counts.end()) background = most->first;
  }
  plain_background(way.pen, way.bytes, background);
  way.bytes += controls_.clear;
  way.pen.at = TermPosition{0, 0};
  TermCell blank;
  blank.style.background = erased_background(way.pen);
  way.blank_row.assign(static_cast<std::size_t>(columns), normalised(blank));
  if (!controls_.double_width_line.empty()) {
    for (int row = 0; row < rows; ++row) {
      move_to(way.pen, way.bytes, {row, 0});
      way.bytes += controls_.double_width_line;
    }
  }
}

namespace {

// A cheap hash of each row's cells, taken as memory (every bit of a cell is part of its value),
// so that most rows that differ are told apart without comparing them cell by cell.
void row_sums(const TermGrid& grid, std::vector<std::uint64_t>& sums) {
  sums.resize(static_cast<std::size_t>(grid.rows()));
  const std::size_t bytes = sizeof(TermCell) * static_cast<std::size_t>(grid.columns());
  for (int row = 0; row < grid.rows(); ++row) {
    const auto* memory = reinterpret_cast<const unsigned char*>(grid.row_cells(row));
    std::uint64_t a = 0;
    std::uint64_t b = 0;
    std::size_t n = 0;
    for (; n + 8 <= bytes; n += 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, memory + n, sizeof word);
      a += word;
      b += a;
    }
    for (; n < bytes; ++n) b += a += memory[n];
    sums[static_cast<std::size_t>(row)] = a ^ (b << 29) ^ (b >> 35);
  }
}

}  // namespace

std::optional<ScreenWriter::Scroll> ScreenWriter::find_scroll(
    const TermGrid& next, const std::vector<bool>& unchanged) const {
  if (!controls_.delete_lines || !controls_.insert_lines || !controls_.double_width_line.empty()) {
    return std::nullopt;
  }
  const TermGrid& shown = shown_;
  const int rows = next.rows();
  const std::vector<std::uint64_t>& shown_sum = shown_sums_;
  const std::vector<std::uint64_t>& next_sum = next_sums_;
  // The moves some changed row's cells may have come by: only those are looked at.
  std::vector<char>& offsets = offsets_;
  offsets.assign(static_cast<std::size_t>(2 * rows), 0);
  for (int row = 0; row < rows; ++row) {
    if (unchanged[static_cast<std::size_t>(row)]) continue;
    const std::uint64_t sum = next_sum[static_cast<std::size_t>(row)];
    for (int from = 0; from < rows; ++from) {
      if (shown_sum[static_cast<std::size_t>(from)] == sum && from != row) {
        offsets[static_cast<std::size_t>(from - row + rows)] = 1;
      }
    }
  }
  // The block whose move leaves the most rows right that are wrong now.
  std::optional<Scroll> best;
  int best_gain = 0;
  for (int by = 1; by < rows; ++by) {
    for (const int direction : {1, -1}) {
      if (offsets[static_cast<std::size_t>(direction * by + rows)] == 0) continue;
      int first = -1;
      int gain = 0;
      for (int row = 0; row <= rows; ++row) {
        const int from = row + direction * by;
        if (row < rows && from >= 0 && from < rows &&
            next_sum[static_cast<std::size_t>(row)] == shown_sum[static_cast<std::size_t>(from)]) {
          if (first < 0) first = row;
          if (!unchanged[static_cast<std::size_t>(row)]) ++gain;
          continue;
        }
        if (first >= 0 && gain > best_gain) {
          best_gain = gain;
          best = Scroll{first, row - 1, direction * by};
        }
        first = -1;
        gain = 0;
      }
    }
  }
  // The sums only point the way: the block's rows are compared cell by cell, and it ends
  // before the first that differs.
  if (best) {
    for (int row = best->first; row <= best->last; ++row) {
      if (!next.row_equals(row, shown, row + best->by)) {
        if (row == best->first) return std::nullopt;
        best->last = row - 1;
        break;
      }
    }
  }
  return best;
}

void ScreenWriter::scroll(Way& way, const Scroll& scroll) const {
  const int rows = shown_.rows();
  // Erasing must not colour the new lines with reverse video or an underline.
  plain_background(way.pen, way.bytes, way.pen.style ? way.pen.style->background : -1);
  TermCell blank;
  blank.style.background = erased_background(way.pen);
  way.blank_row.assign(static_cast<std::size_t>(shown_.columns()), normalised(blank));
  std::vector<int>& source = way.source;
  const auto lines = [&](int at, int n, bool insert) {
    move_to(way.pen, way.bytes, {at, 0});
    way.bytes += step(insert ? Step::insert_lines : Step::delete_lines, n);
    way.pen.at = TermPosition{at, 0};
    const auto row_at = [&](int row) { return source.begin() + row; };
    if (insert) {
      std::move_backward(row_at(at), row_at(rows - n), row_at(rows));
      std::fill(row_at(at), row_at(at + n), -1);
    } else {
      std::move(row_at(at + n), row_at(rows), row_at(at));
      std::fill(row_at(rows - n), row_at(rows), -1);
    }
  };
  way.settled_first = scroll.first;
  way.settled_last = scroll.last;
  const int n = scroll.by > 0 ? scroll.by : -scroll.by;
  if (scroll.by > 0) {
    lines(scroll.first, n, false);
    if (scroll.last + n < rows - 1) lines(scroll.last + 1, n, true);
  } else {
    if (scroll.last < rows - 1) lines(scroll.last - n + 1, n, false);
    lines(scroll.first - n, n, true);
  }
}

void ScreenWriter::hide_if_needed(Way& way, const std::optional<TermPosition>& cursor) const {
  if (cursor || way.cursor_visible == false) return;
  way.bytes += controls_.hide_cursor;
  way.cursor_visible = false;
}

void ScreenWriter::finish(Way& way, const std::optional<TermPosition>& cursor) const {
  if (!cursor) return;
  move_to(way.pen, way.bytes, *cursor);
  if (way.cursor_visible != true) {
    way.bytes += controls_.show_cursor;
    way.cursor_visible = true;
  }
}

std::string ScreenWriter::update(const TermGrid& next, std::optional<TermPosition> cursor) {
  // Each way is tried from the terminal's state as it is known, and given up as soon as it is
  // longer than the shortest found so far. Whichever wins, the terminal then shows `next` (but
  // for a cell left alone, which holds what the way left there).
  const int rows = next.rows();
  const int columns = next.columns();
  std::optional<Way> best;
  bool sums_fresh = false;
  const auto attempt = [&](auto&& steps) {
    Way way;
    way.source.resize(static_cast<std::size_t>(rows));
    for (int row = 0; row < rows; ++row) way.source[static_cast<std::size_t>(row)] = row;
    way.pen = pen_;
    way.cursor_visible = cursor_visible_;
    const std::size_t budget = best ? best->bytes.size() : std::string::npos;
    hide_if_needed(way, cursor);
    if (!steps(way, budget)) return;
    finish(way, cursor);
    if (!best || way.bytes.size() < best->bytes.size()) best = std::move(way);
  };
  const auto redraw = [&](Way& way, std::size_t budget) {
    clear_screen(way, next);
    return draw_changes(way, next, budget);
  };
  if (!valid_) {
    attempt(redraw);
  } else {
    std::vector<bool>& unchanged = unchanged_;
    unchanged.resize(static_cast<std::size_t>(rows));
    int changed_rows = 0;
    for (int row = 0; row < rows; ++row) {
      unchanged[static_cast<std::size_t>(row)] = shown_.row_equals(row, next, row);
      if (!unchanged[static_cast<std::size_t>(row)]) ++changed_rows;
    }
    if (changed_rows >= 2) {
      // The shown rows' sums are those of the last screen, worked out when it was sent.
      if (shown_sums_.size() != static_cast<std::size_t>(rows)) row_sums(shown_, shown_sums_);
      row_sums(next, next_sums_);
      sums_fresh = true;
      if (const auto block = find_scroll(next, unchanged)) {
        attempt([&](Way& way, std::size_t budget) {
          scroll(way, *block);
          return draw_changes(way, next, budget);
        });
      }
    }
    attempt([&](Way& way, std::size_t budget) { return draw_changes(way, next, budget); });
    // Clearing leaves every glyph to be written: not tried where they alone take more bytes.
    if (changed_rows >= 2) {
      int glyphs = 0;
      const TermCell* cell = next.row_cells(0);
      for (int n = rows * columns; n > 0; --n, ++cell) {
        if (!is_blank(*cell)) ++glyphs;
      }
      if (static_cast<std::size_t>(glyphs) + controls_.clear.size() < best->bytes.size()) {
        attempt(redraw);
      }
    }
  }
  const TermCell left_alone = before(*best, rows - 1)[columns - 1];
  if (valid_ && shown_.rows() == rows && shown_.columns() == columns) {
    // Rows found unchanged are equal already.
    for (int row = 0; row < rows; ++row) {
      if (unchanged_[static_cast<std::size_t>(row)]) continue;
      std::copy_n(next.row_cells(row), columns, shown_.row_cells(row));
    }
  } else {
    shown_ = next;
  }
  if (sums_fresh) {
    std::swap(shown_sums_, next_sums_);
  } else {
    shown_sums_.clear();
  }
  if (skipped(rows - 1, columns - 1)) shown_.row_cells(rows - 1)[columns - 1] = left_alone;
  pen_ = best->pen;
  cursor_visible_ = best->cursor_visible;
  valid_ = true;
  return std::move(best->bytes);
}

}  // namespace console
