/*
 * Interprets the bytes a program writes to a terminal and keeps the resulting screen, so that a
 * test can examine cells, text and cursor. feed() queues the bytes and takes complete items from
 * the front: glyphs go to print(), escapes through take_escape() and take_csi() to
 * control_sequence(). They share the rows, the cursor, the current style and the scroll region,
 * along with a pending-wrap flag saying that the last column is filled and the move to the next
 * row is still owed. Input that is not understood is recorded through report(), and options_
 * chooses between behaviours on which terminals differ.
 */
#include "console/vt_model.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "console/terminal_output.h"
#include "console/utf8.h"

namespace console::testing {

namespace {

// A parameter list: groups split by ';', each group's sub-parameters by ':'; -1 where a
// number was left out. Fixed sizes: the model parses every cursor move, so nothing is allocated.
struct Group {
  std::array<int, 6> values{};
  // Starts at 1 because even an empty text holds one number, the one left out. Entries past size
  // stay 0 rather than -1, so size must be checked before reading them.
  std::size_t size = 1;
  int operator[](std::size_t i) const { return values[i]; }
};
struct Parameters {
  std::array<Group, 16> groups{};
  std::size_t size = 1;
  const Group& operator[](std::size_t i) const { return groups[i]; }
  [[nodiscard]] const Group* begin() const { return groups.data(); }
  [[nodiscard]] const Group* end() const { return groups.data() + size; }
};

// None when a byte is neither a digit nor a separator, or there are more numbers than fit.
std::optional<Parameters> parse_parameters(std::string_view text) {
  // "38:5:196;1" becomes two groups, {38, 5, 196} and {1}; ";5" becomes {-1} and {5}. The last
  // group and its last value are the ones being filled.
  Parameters p;
  p.groups[0].values[0] = -1;
  for (const char c : text) {
    if (c == ';') {
      if (p.size == p.groups.size()) return std::nullopt;
      p.groups[p.size++].values[0] = -1;
    } else if (c == ':') {
      Group& group = p.groups[p.size - 1];
      if (group.size == group.values.size()) return std::nullopt;
      group.values[group.size++] = -1;
    } else if (c >= '0' && c <= '9') {
      Group& group = p.groups[p.size - 1];
      int& value = group.values[group.size - 1];
      // The first digit replaces the -1 mark. The cap keeps a long run of digits from overflowing:
      // at 1,000,000 the next step is at most 10,000,009, which fits an int and is cut back again.
      value = std::min((value < 0 ? 0 : value) * 10 + (c - '0'), 1'000'000);
    } else {
      return std::nullopt;
    }
  }
  return p;
}

// Unlike count_of(), this keeps an explicit 0, which is a value of its own for erase modes and
// renditions.
int or_default(int value, int fallback) {
  return value < 0 ? fallback : value;
}

// A count: left out or 0 means 1.
int count_of(int value) {
  return value <= 0 ? 1 : value;
}

bool has_sub_parameters(const Parameters& groups) {
  return std::any_of(groups.begin(), groups.end(),
                     [](const Group& group) { return group.size > 1; });
}

}  // namespace

// Rows and columns are counted from 0 inside the model and both must be positive, since the cursor
// is clamped to size minus one. The rows are filled in the body because blank_line() reads other
// members.
VtModel::VtModel(int rows, int columns, VtOptions options)
    : rows_(rows), columns_(columns), options_(options), bottom_(rows - 1) {
  lines_.assign(static_cast<std::size_t>(rows), blank_line());
}

// A double-width row shows half as many glyphs, 40 of 80, though its cell vector keeps the full
// length.
int VtModel::width(int row) const {
  return double_width(row) ? columns_ / 2 : columns_;
}

bool VtModel::double_width(int row) const {
  return lines_[static_cast<std::size_t>(row)].doubled;
}

// There is no range check: both indices count from 0 and have to lie inside the screen.
const VtCell& VtModel::at(int row, int column) const {
  return lines_[static_cast<std::size_t>(row)].cells[static_cast<std::size_t>(column)];
}

std::string VtModel::text() const {
  std::string out;
  for (int row = 0; row < rows_; ++row) {
    std::string line;
    for (int column = 0; column < width(row); ++column) append_utf8(line, at(row, column).glyph);
    // On an all-blank row the search gives npos, and npos + 1 wraps to 0, so the whole line is
    // erased.
    line.erase(line.find_last_not_of(' ') + 1);
    if (row > 0) out += '\n';
    out += line;
  }
  return out;
}

// Only the background can carry over from the current style; bold, underline and the rest never
// reach an erased cell.
VtCell VtModel::blank() const {
  VtCell cell;
  if (options_.erase_keeps_background) cell.style.background = style_.background;
  return cell;
}

VtModel::Line VtModel::blank_line() const {
  return Line{std::vector<VtCell>(static_cast<std::size_t>(columns_), blank()), false};
}

// Both ends are inclusive and are cut to the row, so callers may pass a range that runs past it.
// The limit is columns_, not width(), which also clears the hidden half of a double-width row.
void VtModel::erase(int row, int from, int to) {
  auto& cells = lines_[static_cast<std::size_t>(row)].cells;
  for (int column = std::max(from, 0); column <= std::min(to, columns_ - 1); ++column) {
    cells[static_cast<std::size_t>(column)] = blank();
  }
}

void VtModel::report(std::string_view bytes) {
  unknown_.push_back(escaped(bytes));
}

void VtModel::move_to(int row, int column) {
  // The row is settled first because the column limit depends on it: on an 80-column screen,
  // column 60 becomes 39 when the target row is double-width.
  cursor_row_ = std::clamp(row, 0, rows_ - 1);
  cursor_column_ = std::clamp(column, 0, width(cursor_row_) - 1);
  pending_wrap_ = false;
}

// Rows top to bottom, both inclusive, take part. With A B C D and a count of 1, the rotation gives
// B C D A and the last row is then blanked. The count is cut to the region's height first, or the
// iterators would leave it.
void VtModel::scroll_up(int top, int bottom, int count) {
  count = std::min(count, bottom - top + 1);
  const auto first = lines_.begin() + top;
  const auto end = lines_.begin() + bottom + 1;
  std::rotate(first, first + count, end);
  std::fill(end - count, end, blank_line());
}

// The mirror image: A B C D with a count of 1 becomes D A B C, and the first row is blanked.
void VtModel::scroll_down(int top, int bottom, int count) {
  count = std::min(count, bottom - top + 1);
  const auto first = lines_.begin() + top;
  const auto end = lines_.begin() + bottom + 1;
  std::rotate(first, end - count, end);
  std::fill(first, first + count, blank_line());
}

// Only the region's bottom row scrolls. A cursor below the region moves down to the last row and
// stays there. The column is kept, apart from the cut needed when the new row is double-width.
void VtModel::line_feed() {
  pending_wrap_ = false;
  if (cursor_row_ == bottom_) {
    scroll_up(top_, bottom_, 1);
  } else if (cursor_row_ < rows_ - 1) {
    ++cursor_row_;
  }
  cursor_column_ = std::min(cursor_column_, width(cursor_row_) - 1);
}

// Under the tmux rules a pending wrap survives some movements and turns some erasures into no-ops;
// under the xterm rules it does not.
bool VtModel::tmux_pending() const {
  return pending_wrap_ && !options_.xterm_cursor_rules;
}

// With 80 columns and a wrap pending at column 79, one step back ends at 79 under the tmux rules
// and at 78 under the xterm rules.
void VtModel::cursor_back(int count) {
  // tmux's pending cursor stands one past the last column.
  const int from = std::min(cursor_column_, width(cursor_row_) - 1) + (tmux_pending() ? 1 : 0);
  move_to(cursor_row_, from - count);
}

void VtModel::print(char32_t glyph) {
  // The owed wrap is carried out only now, so filling the bottom right cell does not scroll the
  // screen until another glyph arrives.
  if (pending_wrap_) {
    cursor_column_ = 0;
    line_feed();
  }
  VtCell cell;
  cell.glyph = glyph;
  // The glyph is stored as received and only flagged: a "q" in the line-drawing set remains "q",
  // so text() shows the letter and not the line.
  cell.line_drawing = line_drawing() && glyph >= 0x5F && glyph <= 0x7E;
  cell.style = style_;
  const int last = width(cursor_row_) - 1;
  cursor_column_ = std::min(cursor_column_, last);
  lines_[static_cast<std::size_t>(cursor_row_)].cells[static_cast<std::size_t>(cursor_column_)] =
      cell;
  if (cursor_column_ < last) {
    ++cursor_column_;
  } else if (options_.delayed_wrap) {
    pending_wrap_ = true;
  } else {
    // Without delayed wrapping the cursor moves on at once, and a glyph in the bottom right cell
    // scrolls immediately.
    cursor_column_ = 0;
    line_feed();
  }
}

// Cursor visibility and the scroll region are not part of what is saved.
void VtModel::save_cursor(Saved& into) const {
  into.row = cursor_row_;
  into.column = cursor_column_;
  into.pending_wrap = pending_wrap_;
  into.style = style_;
  into.charsets[0] = charsets_[0];
  into.charsets[1] = charsets_[1];
  into.shifted = shifted_;
}

void VtModel::restore_cursor(const Saved& from) {
  // This has to come first, because move_to() clears the pending wrap that the next line restores.
  // It also fits the column to the row's present width.
  move_to(from.row, from.column);
  pending_wrap_ = from.pending_wrap;
  style_ = from.style;
  charsets_[0] = from.charsets[0];
  charsets_[1] = from.charsets[1];
  shifted_ = from.shifted;
}

// Input may be cut at any byte, even inside an escape or a UTF-8 character. The unfinished tail
// stays in waiting_ and is tried again from its start on the next call.
void VtModel::feed(std::string_view bytes) {
  waiting_.append(bytes);
  std::string_view rest = waiting_;
  while (!rest.empty()) {
    const auto byte = static_cast<std::uint8_t>(rest.front());
    std::size_t used = 1;
    if (byte == 0x1B) {
      used = take_escape(rest);
      if (used == 0) break;
    } else if (byte == '\r') {
      cursor_column_ = 0;
      pending_wrap_ = false;
    } else if (byte == '\n') {
      // line_feed() clears the flag, so the tmux case remembers it beforehand and sets it again on
      // the new row.
      const bool keep_wrap = tmux_pending();
      line_feed();
      pending_wrap_ = keep_wrap;
    } else if (byte == '\b') {
      cursor_back(1);
    } else if (byte == 0x0E || byte == 0x0F) {
      shifted_ = byte == 0x0E;
    } else if (byte < 0x20 || byte == 0x7F) {
      report(rest.substr(0, 1));
    } else {
      const Utf8Char character = decode_utf8(rest);
      if (character.status == Utf8Char::Status::truncated) break;
      used = character.length;
      // Scalars from 0x80 to 0x9F are control codes even when properly encoded, so they are
      // reported and take no cell.
      if (character.status == Utf8Char::Status::invalid ||
          (character.scalar >= 0x80 && character.scalar < 0xA0)) {
        report(rest.substr(0, used));
      } else {
        print(character.scalar);
      }
    }
    rest.remove_prefix(used);
  }
  // The view points into waiting_ itself, so the tail is copied to a new string before the old
  // contents are replaced.
  waiting_ = std::string(rest);
}

// Returns the number of bytes used, counted from the escape byte, or 0 when more input is needed;
// nothing has been changed in that case.
std::size_t VtModel::take_escape(std::string_view at) {
  if (at.size() < 2) return 0;
  const char kind = at[1];
  if (kind == '[') return take_csi(at);
  if (kind == '(' || kind == ')' || kind == '#') {
    if (at.size() < 3) return 0;
    const char what = at[2];
    if (kind != '#' && (what == '0' || what == 'B')) {
      charsets_[kind == '(' ? 0 : 1] = what == '0';
    } else if (kind == '#' && (what == '5' || what == '6')) {
      lines_[static_cast<std::size_t>(cursor_row_)].doubled = what == '6';
      // Doubling the row halves its usable width, so the cursor may have to come back inside it.
      cursor_column_ = std::min(cursor_column_, width(cursor_row_) - 1);
    } else {
      report(at.substr(0, 3));
    }
    return 3;
  }
  switch (kind) {
    case '7':
      save_cursor(saved_);
      break;
    case '8':
      restore_cursor(saved_);
      break;
    case '=':
    case '>':
      break;  // the keypad's mode: nothing shown
    default:
      // Just two bytes are used up here; whatever follows is read as ordinary input.
      report(at.substr(0, 2));
  }
  return 2;
}

// For "\x1b[?25h" the marker is "?", the parameters are "25", there are no intermediates, the
// final byte is "h", and 6 is returned.
std::size_t VtModel::take_csi(std::string_view at) {
  std::size_t end = 2;
  char private_marker = 0;
  // The marker lies in the same byte range as the parameters, so it is taken off first;
  // parse_parameters() would refuse it.
  if (end < at.size() && (at[end] == '?' || at[end] == '>' || at[end] == '<' || at[end] == '=')) {
    private_marker = at[end++];
  }
  const std::size_t parameters_start = end;
  while (end < at.size() && at[end] >= 0x30 && at[end] <= 0x3F) ++end;
  const std::size_t intermediates_start = end;
  while (end < at.size() && at[end] >= 0x20 && at[end] <= 0x2F) ++end;
  if (end >= at.size()) return 0;
  const char final_byte = at[end];
  if (final_byte < 0x40 || final_byte > 0x7E) {
    // Not a control sequence at all: what came so far and the byte that broke it.
    report(at.substr(0, end + 1));
    return end + 1;
  }
  control_sequence(
      private_marker, at.substr(parameters_start, intermediates_start - parameters_start),
      at.substr(intermediates_start, end - intermediates_start), final_byte, at.substr(0, end + 1));
  return end + 1;
}

void VtModel::control_sequence(char private_marker, std::string_view parameters,
                               std::string_view intermediates, char final_byte,
                               std::string_view whole) {
  const std::optional<Parameters> parsed = parse_parameters(parameters);
  // Sub-parameters are accepted for renditions alone; elsewhere they make the whole sequence
  // unknown before it can change anything.
  if (!parsed || (final_byte != 'm' && has_sub_parameters(*parsed))) {
    report(whole);
    return;
  }
  const Parameters& groups = *parsed;
  const int first = groups[0][0];
  const int second = groups.size > 1 ? groups[1][0] : -1;

  if (private_marker == '?' && intermediates.empty() && (final_byte == 'h' || final_byte == 'l')) {
    const bool set = final_byte == 'h';
    // Modes apply from left to right. An unknown one reports the sequence and stops, but those
    // before it have already taken effect.
    for (const auto& group : groups) {
      switch (group[0]) {
        case 25:
          cursor_visible_ = set;
          break;
        case 12:
          break;  // the cursor's blinking
        case 1049:
          // Entering twice must not save twice, or the alternate screen would overwrite the stored
          // main one.
          if (set && !alternate_) {
            save_cursor(main_cursor_);
            main_lines_ = lines_;
            lines_.assign(static_cast<std::size_t>(rows_), blank_line());
            alternate_ = true;
          } else if (!set && alternate_) {
            // The rows come back before the cursor, because restoring it consults the width of the
            // row it lands on.
            lines_ = main_lines_;
            restore_cursor(main_cursor_);
            alternate_ = false;
          }
          break;
        default:
          report(whole);
          return;
      }
    }
    return;
  }
  // Shapes 0 to 6 are accepted without effect; a higher number falls through to the next check and
  // is reported.
  if (private_marker == 0 && intermediates == " " && final_byte == 'q' && groups.size == 1 &&
      or_default(first, 0) <= 6) {
    return;  // the cursor's shape
  }
  if (private_marker != 0 || !intermediates.empty()) {
    report(whole);
    return;
  }

  const int row = cursor_row_;
  // A case that returns has dealt with the sequence; one that breaks ends at the report after the
  // switch.
  switch (final_byte) {
    case 'H':
    case 'f':
      // Positions arrive counted from 1: "5;10" moves to row 4, column 9, and no numbers at all
      // means the top left corner.
      move_to(count_of(first) - 1, count_of(second) - 1);
      return;
    case 'A':
      // The margin stops the cursor only if it starts at or below it. With the top margin at row
      // 5, going up 10 from row 7 ends at 5, but from row 3 it ends at 0.
      move_to(std::max(row - count_of(first), row >= top_ ? top_ : 0), cursor_column_);
      return;
    case 'B':
      move_to(std::min(row + count_of(first), row <= bottom_ ? bottom_ : rows_ - 1),
              cursor_column_);
      return;
    case 'C':
      move_to(row, cursor_column_ + count_of(first));
      return;
    case 'D':
      cursor_back(count_of(first));
      return;
    case 'G':
    case '`':
      move_to(row, count_of(first) - 1);
      return;
    case 'd': {
      const bool keep_wrap = tmux_pending();
      move_to(count_of(first) - 1, cursor_column_);
      pending_wrap_ = keep_wrap;
      return;
    }
    case 'K':
      if (groups.size > 1 || or_default(first, 0) > 2) break;
      // A tmux cursor with a wrap pending stands past the last column, so nothing lies to its
      // right; erasing here would remove the glyph just printed.
      if (tmux_pending() && or_default(first, 0) == 0) return;
      pending_wrap_ = false;
      erase(row, first == 1 || first == 2 ? 0 : cursor_column_,
            first == 1 ? cursor_column_ : columns_ - 1);
      return;
    case 'J': {
      if (groups.size > 1 || or_default(first, 0) > 2) break;
      pending_wrap_ = false;
      const int mode = or_default(first, 0);
      for (int r = 0; r < rows_; ++r) {
        // This loop handles the complete rows; for modes 0 and 1 the cursor's own row is erased in
        // part below. Only mode 2 returns rows to single width.
        if (mode == 2 || (mode == 0 && r > row) || (mode == 1 && r < row)) {
          erase(r, 0, columns_ - 1);
          if (mode == 2) lines_[static_cast<std::size_t>(r)].doubled = false;
        }
      }
      if (mode == 0) erase(row, cursor_column_, columns_ - 1);
      if (mode == 1) erase(row, 0, cursor_column_);
      return;
    }
    case 'L':
    case 'M':
      // xterm puts the cursor at the left margin first, in the scroll region or not.
      if (options_.xterm_cursor_rules) cursor_column_ = 0;
      pending_wrap_ = false;
      // Outside the scroll region no rows move. Inside it, the shift runs from the cursor's row to
      // the bottom margin and leaves the rows above alone.
      if (row < top_ || row > bottom_) return;
      if (final_byte == 'L') {
        scroll_down(row, bottom_, count_of(first));
      } else {
        scroll_up(row, bottom_, count_of(first));
      }
      return;
    case 'X':
      if (tmux_pending()) return;
      pending_wrap_ = false;
      erase(row, cursor_column_, cursor_column_ + count_of(first) - 1);
      return;
    case 'P':
    case '@': {
      pending_wrap_ = false;
      auto& cells = lines_[static_cast<std::size_t>(row)].cells;
      const auto from = cells.begin() + cursor_column_;
      const auto end = cells.begin() + width(row);
      // The count is cut to the cells left in the row, or the iterators would pass its end: width
      // 10, column 7 and a count of 5 give 3.
      const int count = std::min(count_of(first), width(row) - cursor_column_);
      if (final_byte == 'P') {
        // Deleting one cell at column 2 of "abcdef" rotates it to "abdefc" and blanks the last
        // cell. The insertion below gives "ab cde", losing the "f".
        std::rotate(from, from + count, end);
        std::fill(end - count, end, blank());
      } else {
        std::rotate(from, end - count, end);
        std::fill(from, from + count, blank());
      }
      return;
    }
    case 'r': {
      if (groups.size > 2) break;
      const int top = count_of(first) - 1;
      // A missing or zero bottom means the last row, and a larger one is cut to it. On 24 rows,
      // "3;10" gives rows 2 to 9.
      const int bottom = std::min(second <= 0 ? rows_ : second, rows_) - 1;
      // A region needs at least two rows; anything less is ignored without a report. Setting a
      // valid one also sends the cursor home.
      if (top < bottom) {
        top_ = top;
        bottom_ = bottom;
        move_to(0, 0);
      }
      return;
    }
    case 'm':
      if (!select_graphic_rendition(parameters)) report(whole);
      return;
    default:
      break;
  }
  report(whole);
}

bool VtModel::select_graphic_rendition(std::string_view parameters) {
  // Dereferenced unchecked, because control_sequence() has already parsed this same text
  // successfully.
  const Parameters groups = *parse_parameters(parameters);
  bool understood = true;
  // An extended colour from the sub-parameters (38:5:n, 38:2::r:g:b, 38:2:r:g:b) or from the
  // groups that follow (38;5;n, 38;2;r;g;b); advances `next` past what it used.
  const auto extended = [&](std::size_t& next) -> std::optional<int> {
    std::array<int, 5> values{};
    std::size_t count = 0;
    const Group& group = groups[next];
    if (group.size > 1) {
      for (std::size_t i = 1; i < group.size; ++i) values[count++] = group[i];
      // For "38:2::10:20:30" the values are {2, -1, 10, 20, 30}; dropping the second leaves {2,
      // 10, 20, 30}, the form checked below.
      if (count == 5 && values[0] == 2) {  // 38:2::r:g:b, the colour space left out
        std::copy(values.begin() + 2, values.end(), values.begin() + 1);
        count = 4;
      }
    } else {
      // For "38;5;196;1" two values are wanted, 5 and 196, and next moves from 0 to 2. The
      // caller's loop then steps to 3, where the 1 sets bold.
      const std::size_t wanted = next + 1 < groups.size ? (groups[next + 1][0] == 5 ? 2 : 4) : 0;
      for (std::size_t i = next + 1; i < groups.size && count < wanted; ++i) {
        if (groups[i].size > 1) return std::nullopt;
        values[count++] = groups[i][0];
      }
      next += count;
    }
    const auto in_range = [](int v) { return v >= 0 && v <= 255; };
    if (count == 2 && values[0] == 5 && in_range(values[1])) return values[1];
    if (count == 4 && values[0] == 2 && in_range(values[1]) && in_range(values[2]) &&
        in_range(values[3])) {
      // The three parts are packed into one number, red highest: 255, 128, 0 becomes 0xFF8000.
      return values[1] << 16 | values[2] << 8 | values[3];
    }
    return std::nullopt;
  };
  for (std::size_t i = 0; i < groups.size; ++i) {
    const int p = or_default(groups[i][0], 0);
    // A form such as "4:3" is skipped rather than taken as plain 4. The groups after it still
    // apply, and the caller reports the sequence because of the false result.
    if (groups[i].size > 1 && p != 38 && p != 48) {
      understood = false;
      continue;
    }
    if (p == 0) {
      style_ = CellStyle{};
    } else if (p == 1 || p == 22) {
      style_.bold = p == 1;
    } else if (p == 4 || p == 24) {
      style_.underline = p == 4;
    } else if (p == 5 || p == 25) {
      style_.blink = p == 5;
    } else if (p == 7 || p == 27) {
      style_.reverse = p == 7;
    } else if (p >= 30 && p <= 37) {
      style_.foreground = p - 30;
    } else if (p == 39) {
      style_.foreground = -1;
    } else if (p >= 40 && p <= 47) {
      style_.background = p - 40;
    } else if (p == 49) {
      style_.background = -1;
    } else if (p >= 90 && p <= 97) {
      // Bright colours follow the eight normal ones, so 91 is stored as 9.
      style_.foreground = p - 90 + 8;
    } else if (p >= 100 && p <= 107) {
      style_.background = p - 100 + 8;
    } else if (p == 38 || p == 48) {
      const std::optional<int> colour = extended(i);
      if (!colour) return false;  // the rest cannot be told apart from the colour's numbers
      (p == 38 ? style_.foreground : style_.background) = *colour;
    } else {
      understood = false;
    }
  }
  return understood;
}

}  // namespace console::testing
