#include "screen_writer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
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
    : rows_(rows), columns_(columns), cells_(static_cast<std::size_t>(rows * columns)) {
  std::fill(cells_.begin(), cells_.end(), normalised(TermCell{}));
}

void TermGrid::set(int row, int column, const TermCell& cell) {
  cells_[static_cast<std::size_t>(row * columns_ + column)] = normalised(cell);
}

bool TermGrid::row_equals(int row, const TermGrid& other, int other_row) const {
  const auto first = cells_.begin() + static_cast<std::ptrdiff_t>(row * columns_);
  const auto other_first = other.cells_.begin() + static_cast<std::ptrdiff_t>(other_row * columns_);
  return columns_ == other.columns_ && std::equal(first, first + columns_, other_first);
}

// A block of rows that moved: rows [first, last] of the next screen are the shown rows `by`
// further down (by > 0: the block scrolled up) or further up (by < 0).
struct ScreenWriter::Scroll {
  int first = 0;
  int last = 0;
  int by = 0;
};

namespace {

// The terminal's parametrised strings are worked out once for each value (a screen update asks
// for the same few again and again).
std::function<std::string(int)> remembered(std::function<std::string(int)> make, int limit) {
  if (!make) return {};
  auto known = std::make_shared<std::vector<std::optional<std::string>>>(
      static_cast<std::size_t>(limit + 1));
  return [make = std::move(make), known, limit](int n) {
    if (n < 0 || n > limit) return make(n);
    auto& slot = (*known)[static_cast<std::size_t>(n)];
    if (!slot) slot = make(n);
    return *slot;
  };
}

}  // namespace

ScreenWriter::ScreenWriter(TerminalControls controls, int rows, int columns)
    : controls_(std::move(controls)) {
  const int most = std::max(rows, columns) + 1;
  if (controls_.move) {
    auto known = std::make_shared<std::vector<std::optional<std::string>>>(
        static_cast<std::size_t>(rows * columns));
    controls_.move = [make = std::move(controls_.move), known, rows, columns](int row, int column) {
      if (row < 0 || row >= rows || column < 0 || column >= columns) return make(row, column);
      auto& slot = (*known)[static_cast<std::size_t>(row * columns + column)];
      if (!slot) slot = make(row, column);
      return *slot;
    };
  }
  for (auto* control :
       {&controls_.right, &controls_.left, &controls_.up, &controls_.down, &controls_.to_column,
        &controls_.to_row, &controls_.delete_lines, &controls_.insert_lines}) {
    *control = remembered(std::move(*control), most);
  }
  invalidate(rows, columns);
}

void ScreenWriter::invalidate(int rows, int columns) {
  terminal_ = Terminal{};
  terminal_.shown = TermGrid(rows, columns);
  terminal_.doubled.assign(static_cast<std::size_t>(rows), false);
  valid_ = false;
}

void ScreenWriter::forget_cursor_and_style() {
  terminal_.pen = Pen{};
}

std::string ScreenWriter::move_bytes(const Pen& pen, TermPosition to) const {
  if (pen.at && *pen.at == to) return {};
  std::string best = controls_.move(to.row, to.column);
  if (!pen.at) return best;
  const TermPosition from = *pen.at;
  const int columns = terminal_.shown.columns();
  const auto consider = [&best](std::string candidate) {
    if (candidate.size() < best.size()) best = std::move(candidate);
  };
  // The ways along the row from a column (nullopt: not known) to `column`.
  const auto along = [&](std::optional<int> at, int column) {
    std::string way = controls_.carriage_return;
    if (column > 0) way = controls_.right ? way + controls_.right(column) : std::string{};
    const auto shorter = [&way](std::string candidate) {
      if (way.empty() || (!candidate.empty() && candidate.size() < way.size())) {
        way = std::move(candidate);
      }
    };
    if (controls_.to_column) shorter(controls_.to_column(column));
    if (at) {
      if (*at == column) return std::string{};
      if (column > *at && controls_.right) shorter(controls_.right(column - *at));
      if (column < *at) {
        if (controls_.left) shorter(controls_.left(*at - column));
        if (!controls_.cursor_left.empty() && *at - column <= 4) {
          std::string backs;
          for (int n = *at - column; n > 0; --n) backs += controls_.cursor_left;
          shorter(std::move(backs));
        }
      }
    }
    return way;
  };
  const std::optional<int> column =
      from.column < columns ? std::optional<int>(from.column) : std::nullopt;
  const auto then_along = [&](const std::string& vertical, std::optional<int> at) {
    if (vertical.empty() && from.row != to.row) return;
    std::string way = along(at, to.column);
    if (way.empty() && at != to.column) return;
    consider(vertical + way);
  };
  if (to.row == from.row) {
    then_along({}, column);
    return best;
  }
  std::vector<std::string> verticals;
  if (to.row > from.row) {
    const int rows = to.row - from.row;
    if (!controls_.line_feed.empty() && rows <= 8) {
      std::string feeds;
      for (int n = 0; n < rows; ++n) feeds += controls_.line_feed;
      verticals.push_back(std::move(feeds));
    }
    if (controls_.down) verticals.push_back(controls_.down(rows));
  } else if (controls_.up) {
    verticals.push_back(controls_.up(from.row - to.row));
  }
  if (controls_.to_row) verticals.push_back(controls_.to_row(to.row));
  for (const std::string& vertical : verticals) {
    then_along(vertical, column);
    // A return first: the column is then known (and any pending wrap ends).
    if (!controls_.carriage_return.empty()) {
      const std::string way = along(0, to.column);
      if (way.empty() && to.column != 0) continue;
      consider(controls_.carriage_return + vertical + way);
    }
  }
  return best;
}

void ScreenWriter::move_to(Pen& pen, std::string& out, TermPosition to) const {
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
  append_utf8(out, cell.glyph);
  pen.at->column += 1;
  // Without the delayed wrap the cursor is at the start of the next row at once.
  if (controls_.last_cell_scrolls && pen.at->column == terminal_.shown.columns()) {
    pen.at = TermPosition{pen.at->row + 1, 0};
  }
}

bool ScreenWriter::skipped(int row, int column) const {
  // Where writing the bottom right cell would scroll the screen, it is left as it is.
  return controls_.last_cell_scrolls && row == terminal_.shown.rows() - 1 &&
         column == terminal_.shown.columns() - 1;
}

void ScreenWriter::write_span(Pen& pen, std::vector<TermCell>& row_cells, std::string& out, int row,
                              int from, int to, const TermGrid& next) const {
  const auto same = [&](int column) {
    return skipped(row, column) ||
           row_cells[static_cast<std::size_t>(column)] == next.at(row, column);
  };
  int column = from;
  while (column <= to) {
    if (!same(column)) {
      move_to(pen, out, {row, column});
      put(pen, out, next.at(row, column));
      row_cells[static_cast<std::size_t>(column)] = next.at(row, column);
      ++column;
      continue;
    }
    int end = column;
    while (end <= to && same(end)) ++end;
    if (end > to) break;
    // Cells that are already right between two changes: written again where that is shorter
    // than moving over them.
    bool rewrite = false;
    if (pen.at && *pen.at == TermPosition{row, column} && end - column <= longest_rewrite) {
      Pen trial = pen;
      std::string bytes;
      bool possible = true;
      for (int c = column; c < end && possible; ++c) {
        possible = !skipped(row, c);
        if (possible) put(trial, bytes, next.at(row, c));
      }
      rewrite = possible && bytes.size() <= move_bytes(pen, {row, end}).size();
      if (rewrite) {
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

void ScreenWriter::draw_row(Terminal& terminal, std::string& out, const TermGrid& next,
                            int row) const {
  const int columns = next.columns();
  const TermCell* shown = terminal.shown.row_cells(row);
  const TermCell* wanted = next.row_cells(row);
  int first = -1;
  int last = -1;
  for (int column = 0; column < columns; ++column) {
    if (!(shown[column] == wanted[column]) && !skipped(row, column)) {
      if (first < 0) first = column;
      last = column;
    }
  }
  if (first < 0) return;
  // Written cell by cell.
  Pen pen = terminal.pen;
  std::vector<TermCell>& cells = trial_cells_;
  cells.assign(shown, shown + columns);
  const std::size_t start = out.size();
  write_span(pen, cells, out, row, first, last, next);
  // Or the blanks that end the row erased to the end of the line, where that is shorter.
  const TermCell& end = wanted[columns - 1];
  int blanks_from = columns;
  while (blanks_from > 0 && wanted[blanks_from - 1] == end) --blanks_from;
  const bool erasable = is_blank(end) && !end.style.reverse && !end.style.underline &&
                        !end.style.blink &&
                        (controls_.erase_keeps_background || end.style.background == -1) &&
                        !controls_.erase_to_end_of_line.empty() && !skipped(row, columns - 1);
  if (erasable && blanks_from <= last) {
    Pen erase_pen = terminal.pen;
    std::vector<TermCell>& erased = erase_cells_;
    erased.assign(shown, shown + columns);
    std::string bytes;
    if (first < blanks_from) {
      write_span(erase_pen, erased, bytes, row, first, blanks_from - 1, next);
    }
    const int from = std::max(first, blanks_from);
    move_to(erase_pen, bytes, {row, from});
    plain_background(erase_pen, bytes, end.style.background);
    bytes += controls_.erase_to_end_of_line;
    std::fill(erased.begin() + from, erased.end(), end);
    if (bytes.size() < out.size() - start) {
      out.resize(start);
      out += bytes;
      pen = erase_pen;
      std::swap(trial_cells_, erase_cells_);
    }
  }
  terminal.pen = pen;
  std::copy(trial_cells_.begin(), trial_cells_.end(), terminal.shown.row_cells(row));
}

bool ScreenWriter::draw_changes(Terminal& terminal, std::string& out, const TermGrid& next,
                                std::size_t budget) const {
  for (int row = 0; row < next.rows(); ++row) {
    if (!terminal.shown.row_equals(row, next, row)) draw_row(terminal, out, next, row);
    if (out.size() > budget) return false;
  }
  return true;
}

void ScreenWriter::clear_screen(Terminal& terminal, std::string& out, const TermGrid& next) const {
  const int rows = next.rows();
  const int columns = next.columns();
  if (controls_.clear.empty()) {
    // Nothing is known to be shown: every cell is written.
    TermCell unknown;
    unknown.glyph = unknown_glyph;
    for (int row = 0; row < rows; ++row) {
      for (int column = 0; column < columns; ++column) terminal.shown.set(row, column, unknown);
    }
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
  plain_background(terminal.pen, out, background);
  out += controls_.clear;
  terminal.pen.at = TermPosition{0, 0};
  TermCell blank;
  blank.style.background = erased_background(terminal.pen);
  blank = normalised(blank);
  std::fill(terminal.shown.row_cells(0), terminal.shown.row_cells(0) + rows * columns, blank);
  terminal.doubled.assign(static_cast<std::size_t>(rows), false);
  if (!controls_.double_width_line.empty()) {
    for (int row = 0; row < rows; ++row) {
      move_to(terminal.pen, out, {row, 0});
      out += controls_.double_width_line;
      terminal.doubled[static_cast<std::size_t>(row)] = true;
    }
  }
}

std::optional<ScreenWriter::Scroll> ScreenWriter::find_scroll(const TermGrid& next) const {
  if (!controls_.delete_lines || !controls_.insert_lines || !controls_.double_width_line.empty()) {
    return std::nullopt;
  }
  const TermGrid& shown = terminal_.shown;
  const int rows = next.rows();
  // A cheap sum over each row's cells, so that most rows that differ are told apart without
  // comparing them cell by cell.
  const auto signatures = [rows](const TermGrid& grid) {
    std::vector<std::uint64_t> sums(static_cast<std::size_t>(rows));
    for (int row = 0; row < rows; ++row) {
      std::uint64_t sum = 0;
      const TermCell* cell = grid.row_cells(row);
      for (int column = 0; column < grid.columns(); ++column, ++cell) {
        sum = sum * 31 + cell->glyph + (static_cast<std::uint64_t>(cell->style.foreground) << 21) +
              (static_cast<std::uint64_t>(cell->style.background) << 42);
      }
      sums[static_cast<std::size_t>(row)] = sum;
    }
    return sums;
  };
  const std::vector<std::uint64_t> shown_sum = signatures(shown);
  const std::vector<std::uint64_t> next_sum = signatures(next);
  std::vector<bool> unchanged(static_cast<std::size_t>(rows));
  for (int row = 0; row < rows; ++row) {
    unchanged[static_cast<std::size_t>(row)] = next.row_equals(row, shown, row);
  }
  // The block whose move leaves the most rows right that are wrong now.
  std::optional<Scroll> best;
  int best_gain = 0;
  for (int by = 1; by < rows; ++by) {
    for (const int direction : {1, -1}) {
      int first = -1;
      int gain = 0;
      for (int row = 0; row <= rows; ++row) {
        const int from = row + direction * by;
        if (row < rows && from >= 0 && from < rows &&
            next_sum[static_cast<std::size_t>(row)] == shown_sum[static_cast<std::size_t>(from)] &&
            next.row_equals(row, shown, from)) {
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
  return best;
}

void ScreenWriter::scroll(Terminal& terminal, std::string& out, const Scroll& scroll) const {
  const int rows = terminal.shown.rows();
  const int columns = terminal.shown.columns();
  // Erasing must not colour the new lines with reverse video or an underline.
  plain_background(terminal.pen, out, terminal.pen.style ? terminal.pen.style->background : -1);
  TermCell blank;
  blank.style.background = erased_background(terminal.pen);
  blank = normalised(blank);
  TermCell* cells = terminal.shown.row_cells(0);
  const auto row_at = [&](int row) { return cells + static_cast<std::ptrdiff_t>(row * columns); };
  const auto lines = [&](int at, int n, bool insert) {
    move_to(terminal.pen, out, {at, 0});
    out += insert ? controls_.insert_lines(n) : controls_.delete_lines(n);
    terminal.pen.at = TermPosition{at, 0};
    if (insert) {
      std::move_backward(row_at(at), row_at(rows - n), row_at(rows));
      std::fill(row_at(at), row_at(at + n), blank);
    } else {
      std::move(row_at(at + n), row_at(rows), row_at(at));
      std::fill(row_at(rows - n), row_at(rows), blank);
    }
  };
  const int n = scroll.by > 0 ? scroll.by : -scroll.by;
  if (scroll.by > 0) {
    lines(scroll.first, n, false);
    if (scroll.last + n < rows - 1) lines(scroll.last + 1, n, true);
  } else {
    if (scroll.last < rows - 1) lines(scroll.last - n + 1, n, false);
    lines(scroll.first - n, n, true);
  }
}

void ScreenWriter::hide_if_needed(Terminal& terminal, std::string& out,
                                  const std::optional<TermPosition>& cursor) const {
  if (cursor || terminal.cursor_visible == false) return;
  out += controls_.hide_cursor;
  terminal.cursor_visible = false;
}

void ScreenWriter::finish(Terminal& terminal, std::string& out,
                          const std::optional<TermPosition>& cursor) const {
  if (!cursor) return;
  move_to(terminal.pen, out, *cursor);
  if (terminal.cursor_visible != true) {
    out += controls_.show_cursor;
    terminal.cursor_visible = true;
  }
}

std::string ScreenWriter::update(const TermGrid& next, std::optional<TermPosition> cursor) {
  // Each way is tried on a copy of what the terminal is known to show, and given up as soon as
  // it is longer than the shortest found so far. Whichever wins, the terminal then shows `next`
  // (but for a cell left alone, whose fate the way decides).
  struct Outcome {
    Pen pen;
    std::optional<bool> cursor_visible;
    std::vector<bool> doubled;
    TermCell left_alone;
    std::string bytes;
  };
  const int last_row = next.rows() - 1;
  const int last_column = next.columns() - 1;
  std::optional<Outcome> best;
  Terminal& work = work_;
  const auto attempt = [&](auto&& steps) {
    work.shown = terminal_.shown;
    work.pen = terminal_.pen;
    work.cursor_visible = terminal_.cursor_visible;
    work.doubled = terminal_.doubled;
    std::string bytes;
    const std::size_t budget = best ? best->bytes.size() : std::string::npos;
    hide_if_needed(work, bytes, cursor);
    if (!steps(work, bytes, budget)) return;
    finish(work, bytes, cursor);
    if (best && bytes.size() >= best->bytes.size()) return;
    best = Outcome{work.pen, work.cursor_visible, work.doubled,
                   work.shown.at(last_row, last_column), std::move(bytes)};
  };
  const auto redraw = [&](Terminal& terminal, std::string& out, std::size_t budget) {
    clear_screen(terminal, out, next);
    return draw_changes(terminal, out, next, budget);
  };
  if (!valid_) {
    attempt(redraw);
  } else {
    int changed_rows = 0;
    for (int row = 0; row < next.rows(); ++row) {
      if (!terminal_.shown.row_equals(row, next, row)) ++changed_rows;
    }
    if (changed_rows >= 2) {
      if (const auto block = find_scroll(next)) {
        attempt([&](Terminal& terminal, std::string& out, std::size_t budget) {
          scroll(terminal, out, *block);
          return draw_changes(terminal, out, next, budget);
        });
      }
    }
    attempt([&](Terminal& terminal, std::string& out, std::size_t budget) {
      return draw_changes(terminal, out, next, budget);
    });
    // Clearing leaves every glyph to be written: not tried where they alone take more bytes.
    int glyphs = 0;
    const TermCell* cell = next.row_cells(0);
    for (int n = next.rows() * next.columns(); n > 0; --n, ++cell) {
      if (!is_blank(*cell)) ++glyphs;
    }
    if (changed_rows >= 2 &&
        static_cast<std::size_t>(glyphs) + controls_.clear.size() < best->bytes.size()) {
      attempt(redraw);
    }
  }
  terminal_.shown = next;
  if (skipped(last_row, last_column)) {
    terminal_.shown.row_cells(last_row)[last_column] = best->left_alone;
  }
  terminal_.pen = best->pen;
  terminal_.cursor_visible = best->cursor_visible;
  terminal_.doubled = std::move(best->doubled);
  valid_ = true;
  return std::move(best->bytes);
}

}  // namespace console
