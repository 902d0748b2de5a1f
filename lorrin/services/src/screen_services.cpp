// The viewer's screen and keyboard services, drawn cell by cell through the console.
#include "lorrin/services/screen_services.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "console/keyboard.h"
#include "console/screen.h"
#include "console/sound.h"
#include "key_press.h"
#include "screen_cells.h"

namespace lorrin {

namespace {

int screen_width() {
  return console::current_screen().width();
}

// Code page 437 codes, listed in the order the initializers of box_styles follow.
struct BoxCharacters {
  int top_left, top_right, bottom_left, bottom_right, horizontal, vertical;
};
constexpr std::array<BoxCharacters, 4> box_styles{{
    {218, 191, 192, 217, 196, 179},  // 1 single
    {201, 187, 200, 188, 205, 186},  // 2 double
    {213, 184, 212, 190, 205, 179},  // 3 double top and bottom
    {214, 183, 211, 189, 196, 186},  // 4 double sides
}};

// The selection list of the last pick_from_list call, for its redisplay form.
struct PickList {
  // Copies, not views, so the redisplay form still works after the caller has changed or freed its
  // list.
  std::vector<std::string> shown;  // the first w characters of every entry
  int width = 0;
  int count = 0;
  // Entries are numbered from 1 here, relative to the `first` of the call, so entry n is shown[n -
  // 1].
  int selected = 1;
  // Entry in the top left cell. It starts at 1 plus a multiple of the page and moves by `rows`, so
  // it is always the first entry of a column and never falls below 1.
  int first_shown = 1;
  int rows = 1;
  int columns = 1;
  int gap = 0;
  int top = 1;
  int left = 1;
  int normal = 7;
  int highlight = 112;
};
std::optional<PickList> last_pick;

// Fills column by column: with 3 rows, entries 1 to 3 stand in the first column and entry 4 starts
// the second. Places past the last entry are blanked, so nothing stays behind from the page shown
// before.
void draw_pick_list(const PickList& list) {
  const int page = list.rows * list.columns;
  const std::string blanks(static_cast<std::size_t>(list.width), ' ');
  for (int i = 0; i < page; ++i) {
    const int entry = list.first_shown + i;
    const int row = list.top + i % list.rows;
    const int column = list.left + i / list.rows * (list.width + list.gap);
    if (entry <= list.count) {
      put_run(list.shown[static_cast<std::size_t>(entry - 1)], row, column,
              entry == list.selected ? list.highlight : list.normal);
    } else {
      put_run(blanks, row, column, list.normal);
    }
  }
}

}  // namespace

// Pages 0 to 3 are accepted and all draw on the same screen; any other page draws nothing.
void fast_print(std::string_view text, int page, int row, int column, int attribute) {
  if (page < 0 || page > 3) return;
  put_run(text, row, column, attribute);
}

// Corners may come in either order. Styles 1 to 4 pick a line set; any other number is itself the
// character code for the whole border. The box needs at least two columns, while a single row is
// drawn as just the top edge.
void draw_box(int interior_attribute, int style, int border_attribute, int page, int top, int left,
              int bottom, int right) {
  if (page < 0 || page > 3) return;
  if (top > bottom) std::swap(top, bottom);
  if (left > right) std::swap(left, right);
  if (right < left + 1) return;
  const BoxCharacters c = style >= 1 && style <= 4
                              ? box_styles[static_cast<std::size_t>(style - 1)]
                              : BoxCharacters{style, style, style, style, style, style};
  const auto edge_row = [&](int row, int corner_left, int corner_right) {
    put_cell(row, left, corner_left, border_attribute);
    for (int column = left + 1; column < right; ++column) {
      put_cell(row, column, c.horizontal, border_attribute);
    }
    put_cell(row, right, corner_right, border_attribute);
  };
  edge_row(top, c.top_left, c.top_right);
  if (top == bottom) return;
  for (int row = top + 1; row < bottom; ++row) {
    put_cell(row, left, c.vertical, border_attribute);
    for (int column = left + 1; column < right; ++column) {
      put_cell(row, column, ' ', interior_attribute);
    }
    put_cell(row, right, c.vertical, border_attribute);
  }
  edge_row(bottom, c.bottom_left, c.bottom_right);
}

// Stores two bytes per cell, character then attribute, row by row with both ends included: a full
// 25 by 80 area takes 4,000 bytes. Saving stops quietly when the buffer has no room for another
// pair.
void save_screen_area(int top, int left, int bottom, int right, std::span<std::uint8_t> buffer) {
  std::size_t at = 0;
  for (int row = top; row <= bottom; ++row) {
    for (int column = left; column <= right; ++column) {
      if (at + 2 > buffer.size()) return;
      if (on_screen(row, column)) {
        buffer[at] = static_cast<std::uint8_t>(console::read_cell(row, column, 0));
        buffer[at + 1] = static_cast<std::uint8_t>(console::read_cell(row, column, 1));
      }
      // Advances for cells off the screen too, leaving their bytes as they were, so that
      // restore_screen_area finds every later cell at the same place when given the same
      // rectangle.
      at += 2;
    }
  }
}

void restore_screen_area(int top, int left, int bottom, int right,
                         std::span<const std::uint8_t> buffer) {
  std::size_t at = 0;
  for (int row = top; row <= bottom; ++row) {
    for (int column = left; column <= right; ++column) {
      if (at + 2 > buffer.size()) return;
      put_cell(row, column, buffer[at], buffer[at + 1]);
      at += 2;
    }
  }
}

// Draws from the console's cursor position, one list entry per row. `first` counts from 0 and
// `start_column` from 1, so start_column 5 skips four characters of each entry. Indexes outside
// the list give blank rows: first = -1 shows a blank row and then list[0].
void print_string_window(std::span<const std::string> list, int first, int rows, int start_column,
                         int width, int attribute, int page) {
  if (page < -1 || page > 3 || start_column < 1) return;
  const int top = console::cursor_row();
  const int left = std::min(console::cursor_column(), screen_width());
  for (int k = 0; k < rows; ++k) {
    const int row = top + k;
    if (row > console::screen_rows) return;
    const long index = static_cast<long>(first) + k;
    std::string_view text;
    if (index >= 0 && index < static_cast<long>(list.size())) {
      text = list[static_cast<std::size_t>(index)];
    }
    const auto from = static_cast<std::size_t>(start_column - 1);
    // Scrolling past the end of a short entry leaves an empty text, which the loop below pads with
    // blanks; substr alone would throw there.
    text = from < text.size() ? text.substr(from) : std::string_view{};
    for (int i = 0; i < width; ++i) {
      const int column = left + i;
      if (column > screen_width()) break;
      const int code = i < static_cast<int>(text.size())
                           ? static_cast<unsigned char>(text[static_cast<std::size_t>(i)])
                           : ' ';
      console::write_cell(row, column, code);
      // Attribute 255 changes the characters but keeps the colours already on the screen.
      if (attribute != 255) console::write_cell_attribute(row, column, attribute & 0xFF);
    }
  }
}

// `key` and `count` go both ways. On entry, key 3 shows the last list again with its selection,
// ignoring the other arguments, and count is the number of entries. On return, key is the
// character or minus the scan code of an extended key, and count is the selected entry, so it must
// be set again before a new list.
void pick_from_list(std::span<const ListEntry> list, int first, int selection, int& count, int& key,
                    int normal_attribute, int highlight_attribute, int rows, int columns, int gap,
                    int top, int left) {
  if (key != 3 || !last_pick) {
    if (count < 1 || rows < 1 || columns < 1 || first < 0 ||
        static_cast<std::size_t>(first) >= list.size()) {
      key = 0;
      count = 0;
      return;
    }
    PickList next;
    // The first entry sets the width for all; longer ones are cut and shorter ones padded, so a
    // highlight bar covers the full width.
    next.width = static_cast<int>(list[static_cast<std::size_t>(first)].text.size());
    next.count = std::min<int>(count, static_cast<int>(list.size()) - first);
    for (int i = 0; i < next.count; ++i) {
      std::string shown = list[static_cast<std::size_t>(first + i)].text;
      shown.resize(static_cast<std::size_t>(next.width), ' ');
      next.shown.push_back(std::move(shown));
    }
    next.rows = rows;
    next.columns = columns;
    next.gap = gap;
    next.top = top;
    next.left = left;
    next.normal = normal_attribute;
    next.highlight = highlight_attribute;
    // Safe to clamp because the checks above leave at least one entry: count is 1 or more and
    // `first` lies inside the list.
    next.selected = std::clamp(selection, 1, next.count);
    const int page = rows * columns;
    // Start of the page holding the selection: with 3 rows and 4 columns the page is 12, and
    // selection 15 gives 15 - 14 % 12 = 13.
    next.first_shown = next.selected - (next.selected - 1) % page;
    last_pick = std::move(next);
  }
  PickList& p = *last_pick;
  const int page = p.rows * p.columns;
  draw_pick_list(p);
  for (;;) {
    const KeyPress k = wait_key_press();
    if (k.character != 0) {
      key = k.character;
      count = p.selected;
      return;
    }
    switch (k.scan) {
      case console::scan::down:
        if (p.selected == p.count) continue;
        ++p.selected;
        // Scrolls by one whole column, which keeps first_shown at the head of a column.
        if (p.selected - p.first_shown >= page) p.first_shown += p.rows;
        break;
      case console::scan::up:
        if (p.selected == 1) continue;
        --p.selected;
        if (p.selected < p.first_shown) p.first_shown -= p.rows;
        break;
      case console::scan::left:
        if (p.selected <= p.rows) {
          p.selected = 1;
          p.first_shown = 1;
        } else {
          p.selected -= p.rows;
          if (p.selected < p.first_shown) p.first_shown -= p.rows;
        }
        break;
      case console::scan::right:
        // Stops at the last entry when the next column is shorter. The move is at most one column,
        // so a single scroll step brings the selection back into view.
        p.selected = std::min(p.selected + p.rows, p.count);
        if (p.selected - p.first_shown >= page) p.first_shown += p.rows;
        break;
      default:
        key = -k.scan;
        count = p.selected;
        return;
    }
    draw_pick_list(p);
  }
}

// An empty answer becomes one blank; otherwise its first character is shown as the default and
// only Y or N replaces it. Any other key leaves the answer alone and is reported through `key`, so
// the caller decides whether to ask again.
void ask_yes_no(std::string& answer, std::string_view question, int& key, int question_attribute,
                int answer_attribute, int row, int column) {
  const ShownCursor before = shown_cursor();
  if (answer.empty()) answer = " ";
  put_run(question, row, column, question_attribute);
  const CellPosition at = cell_after(row, column, static_cast<int>(question.size()));
  show_cursor(at.row, at.column, console::display_is_monochrome() ? 0x0C0D : 0x0607);
  put_cell(at.row, at.column, static_cast<unsigned char>(answer[0]), answer_attribute);
  const KeyPress k = wait_key_press();
  // Clears bits 0x80 and 0x20, which folds 'y' (0x79) to 'Y' (0x59). Other keys are folded as
  // well: a space becomes 0 and is therefore reported by its scan code, as -57.
  const int code = k.character & ~0xA0;
  if (code == 'Y' || code == 'N') {
    answer[0] = static_cast<char>(code);
    key = code;
  } else if (code == 0) {
    key = -k.scan;
  } else {
    key = code;
  }
  put_cell(at.row, at.column, static_cast<unsigned char>(answer[0]), question_attribute);
  show_cursor(before);
}

void wait_key_at(int cursor_shape, int page, int row, int column, int& shift_result,
                 int& scan_result, int& character_result) {
  (void)page;
  // Ctrl+C (Ctrl+Break) is a key while the wait lasts.
  const console::BreakTrap break_trapped;
  show_cursor(row, column, cursor_shape);
  // Keys typed before the cursor appeared are dropped, so only a fresh key ends the wait.
  console::discard_type_ahead();
  const KeyPress k = wait_key_press();
  // The low four bits come from the key itself, the high four from the keyboard's lock state.
  shift_result = k.shift | (console::keyboard_locks() & 0xF0);
  scan_result = k.scan;
  character_result = k.character;
  hide_cursor();
}

// The pitches are the rounded quotients: 1,193,182 / 1,331 is about 896.4 and 1,193,182 / 1,587
// about 751.9.
void two_tone_beep() {
  // Timer divisors 1,331 and 1,587 of the 1,193,182 Hz clock; 1 and 1.5 clock ticks.
  console::sound_tone(896, 1.0F);
  console::sound_tone(752, 1.5F);
  // A silence of one unit after them waits until both have sounded.
  console::sound_tone(0, 0.05F);
}

}  // namespace lorrin
