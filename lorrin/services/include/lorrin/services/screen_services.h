// The viewer's screen and keyboard services: texts written straight into screen cells with an
// explicit attribute, framed boxes, saved screen rectangles, a window of strings, a column-wise
// selection list, a one-key yes/no question, a one-line field editor and a key wait with a
// given cursor.
//
// They read and write cells through the console's cell operations (write_cell,
// write_cell_attribute, read_cell) and never scroll, move the console's print position or
// change its colours. Rows and columns count from 1; an attribute is background * 16 +
// foreground, used unchanged. Only page 0 exists; services that take a page accept 0-3 (-1,
// "the page being displayed", where noted) and draw on the one screen. Cells outside the
// 80 x 25 screen are skipped, never an error. Every service needs a running console program.
//
// Cursor shapes are start scan line * 256 + end scan line. The terminal shows a shape whose
// start line is 0-2 as a block, any other visible shape as an underline; a start line of 16 or
// more (hidden_cursor) hides it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "lorrin/services/string_list.h"

namespace lorrin {

inline constexpr int hidden_cursor = 0x1600;

// Writes the characters of `text` with `attribute` into consecutive cells from (row, column),
// running on from the end of a row to the start of the next. Nothing for a page outside 0-3 or
// an empty text; stops at the end of the screen.
void fast_print(std::string_view text, int page, int row, int column, int attribute);

// A framed box. top/bottom and left/right are exchanged when given the wrong way round. Styles
// 1-4 are the single, double, double-top and double-side frames; any other value v draws every
// border cell as character v. Nothing when left = right; only the top row when top = bottom.
// The interior is blanks in `interior_attribute`, the border in `border_attribute`.
void draw_box(int interior_attribute, int style, int border_attribute, int page, int top, int left,
              int bottom, int right);

// Copies the cells of the rectangle, row by row, as character then attribute (2 bytes a cell),
// into `buffer`; restore copies them back. Cells that do not fit in the buffer are left out.
void save_screen_area(int top, int left, int bottom, int right, std::span<std::uint8_t> buffer);
void restore_screen_area(int top, int left, int bottom, int right,
                         std::span<const std::uint8_t> buffer);

// A window of `rows` strings, list[first] to list[first + rows - 1], at the console's current
// print position: screen row (cursor row + k) shows the characters of list[first + k] from
// position `start_column` (1 or more) on, then blanks up to `width` cells. Strings missing from
// the list show as blank rows. Attribute 255 writes the characters only and keeps the cells'
// attributes. `page` 0-3 or -1; a start column below 1 writes nothing.
void print_string_window(std::span<const std::string> list, int first, int rows, int start_column,
                         int width, int attribute, int page);

// The column-wise selection list of list[first] onwards, `count` entries, starting on entry
// `selection` (1-based), `rows` entries a column, `columns` columns, each column the first
// string's length + `gap` cells right of the previous one, from (top, left). Each entry shows
// its first w characters (w = length of list[first].text). Arrow keys move the selection (the
// page shifts by one column of entries past either edge); any key with a character code ends the
// list with key = that code, any other extended key with key = -(its scan code); count then
// holds the selected entry's number (1-based). Called with key = 3 it redisplays the previous
// call's list, page and selection and ignores every other argument. With no entry to show
// (count, rows or columns below 1, first outside the list) it returns at once with key and
// count 0. Entries shorter than the first show padded with blanks.
void pick_from_list(std::span<const ListEntry> list, int first, int selection, int& count, int& key,
                    int normal_attribute, int highlight_attribute, int rows, int columns, int gap,
                    int top, int left);

// Writes `question` from (row, column) in `question_attribute`, shows the first character of
// `answer` after it in `answer_attribute` with an underline cursor, waits for one key and draws
// the answer letter again in the question attribute. Y/y and N/n set answer's first character
// (to "Y" or "N") and give key 89 or 78; an extended key gives -(its scan code), a blank
// -57; any other key its code with bits 5 and 7 cleared (Enter 13, Esc 27). The cursor is
// hidden again on return. An empty answer is treated as one blank.
void ask_yes_no(std::string& answer, std::string_view question, int& key, int question_attribute,
                int answer_attribute, int row, int column);

// Shift-state bits as the editor and the key wait report them. A terminal cannot tell the two
// Shift keys apart; both count as shift_right.
namespace shift_state {
inline constexpr int shift_right = 1;
inline constexpr int shift_left = 2;
inline constexpr int ctrl = 4;
inline constexpr int alt = 8;
inline constexpr int scroll_lock = 16;
inline constexpr int num_lock = 32;
inline constexpr int caps_lock = 64;
inline constexpr int insert = 128;
}  // namespace shift_state

// The status edit_field returns on an error: base + the error's code.
namespace field_error {
inline constexpr int base = 256;
inline constexpr int bad_width = 1;         // width 0 or above 255
inline constexpr int initial_too_long = 2;  // the initial text longer than the width
inline constexpr int bad_page = 3;          // page outside 0-3
}  // namespace field_error

// The one-line field editor at (row, column), width = result_text.size() (1-255). The field
// starts as initial_text padded with `pad`; `position` gives the start cursor position (0: the
// first character that is neither blank nor pad, 1 when there is none). Insert mode starts as
// the keyboard's Insert lock shows it, and Ins toggles that lock. Enter, Esc, the extended keys
// the editor does not handle (all but Ins and Del with extended_exit != 0) and every Ctrl key
// (ctrl_exit != 0) end the edit. On return result_text holds the field, with a code 0 after
// its last character that is neither blank, pad nor code 0 when that is not the last cell;
// shift_result, scan_result and character_result describe the ending key (character 0 for an
// extended key) and position the 1-based cursor position. Errors return at once with position
// = field_error::base + the code (field_error) and the other results untouched. Ctrl+C (Ctrl+Break)
// never ends the program while the editor waits: it beeps (or ends the edit when ctrl_exit != 0).
void edit_field(std::string_view initial_text, int text_attribute, int overwrite_cursor,
                int insert_cursor, char pad, int row, int column, int page, int extended_exit,
                int ctrl_exit, int control_characters, int& shift_result, int& scan_result,
                int& character_result, std::string& result_text, int& position);

// Shows the cursor at (row, column) with `cursor_shape`, discards every key already typed,
// waits for one key, hides the cursor. Results: the character code (0 for an extended key), the
// PC scan code (Enter 28, Esc 1, F1 59, ...) and the shift-state byte (lock bits included).
// Ctrl+C (Ctrl+Break) does not end the program while it waits: it comes back as character 3,
// scan code 46, with Ctrl held.
void wait_key_at(int cursor_shape, int page, int row, int column, int& shift_result,
                 int& scan_result, int& character_result);

// About 896 Hz for a short time, then about 752 Hz for a slightly longer one, then silence;
// returns once both have sounded.
void two_tone_beep();

}  // namespace lorrin
