// The viewer's one-line field editor.
#include <algorithm>
#include <string>

#include "console/keyboard.h"
#include "console/screen.h"
#include "key_press.h"
#include "lorrin/services/screen_services.h"
#include "screen_cells.h"

namespace lorrin {

namespace {

// Character codes the editor acts on; codes below first_printable are control characters.
constexpr int backspace = 8;
constexpr int enter = 13;
constexpr int esc = 27;
constexpr int first_printable = 32;
// Scan codes of Ctrl+C and Ctrl+Break, which beep.
constexpr int scan_c_key = 46;
constexpr int scan_break = 0;

// The editable text with 1-based cell positions. Every edit keeps text_ exactly width_ characters
// long, so at(p) needs p from 1 to width_; a cursor at width_ + 1 has no cell to read.
class Field {
 public:
  // The text is copied, so initial_text may view the caller's result_text. resize would cut a
  // longer text, which is why edit_field checks the length first.
  Field(std::string_view initial, char pad, int width) : text_(initial), pad_(pad), width_(width) {
    text_.resize(static_cast<std::size_t>(width), pad);
  }

  [[nodiscard]] int width() const { return width_; }
  [[nodiscard]] const std::string& text() const { return text_; }
  [[nodiscard]] char at(int position) const {
    return text_[static_cast<std::size_t>(position - 1)];
  }

  // Cell of the last character that is neither blank, pad nor code 0 (1-based), 0 if none.
  [[nodiscard]] int last_filled() const {
    for (int p = width_; p >= 1; --p) {
      const char c = at(p);
      if (c != ' ' && c != pad_ && c != '\0') return p;
    }
    return 0;
  }
  // Unlike last_filled, a code 0 counts as filled here.
  [[nodiscard]] int first_filled() const {
    for (int p = 1; p <= width_; ++p) {
      if (at(p) != ' ' && at(p) != pad_) return p;
    }
    return 0;
  }

  // The rest moves one cell left and a pad enters at the end: with pad "_", removing position 2 of
  // "ABC_" gives "AC__".
  void remove(int position) {
    text_.erase(static_cast<std::size_t>(position - 1), 1);
    text_.push_back(pad_);
  }
  // Inserting pushes the last character out of the field, even when it is not a pad.
  void put(int position, char c, bool insert) {
    if (insert) {
      text_.insert(static_cast<std::size_t>(position - 1), 1, c);
      text_.pop_back();
    } else {
      text_[static_cast<std::size_t>(position - 1)] = c;
    }
  }
  void pad_from(int position) { std::fill(text_.begin() + position - 1, text_.end(), pad_); }
  // last is 1-based, so used as an index it names the cell after the last filled one: "AB" in 8
  // cells gets its 0 at index 2, an empty field at index 0, and a full field stays unmarked.
  void terminate() {
    const int last = last_filled();
    if (last < width_) text_[static_cast<std::size_t>(last)] = '\0';
  }

 private:
  std::string text_;
  char pad_;
  int width_;
};

// Drawing stops before the first code 0; the cells from there on are not written.
void draw_field(const Field& field, int row, int column, int attribute) {
  const std::string& text = field.text();
  put_run(std::string_view(text).substr(0, text.find('\0')), row, column, attribute);
}

}  // namespace

void edit_field(std::string_view initial_text, int text_attribute, int overwrite_cursor,
                int insert_cursor, char pad, int row, int column, int page, int extended_exit,
                int ctrl_exit, int control_characters, int& shift_result, int& scan_result,
                int& character_result, std::string& result_text, int& position) {
  // The incoming size of result_text is the field width, so the caller must size it before the
  // call. All three checks come before any other result is touched.
  const int width = static_cast<int>(result_text.size());
  if (width == 0 || width > 255) {
    position = field_error::base + field_error::bad_width;
    return;
  }
  if (page < 0 || page > 3) {
    position = field_error::base + field_error::bad_page;
    return;
  }
  if (static_cast<int>(initial_text.size()) > width) {
    position = field_error::base + field_error::initial_too_long;
    return;
  }
  Field field(initial_text, pad, width);
  int p = position;
  if (p == 0) p = std::max(field.first_filled(), 1);
  // width + 1 is the place after the last cell, where the cursor rests once the field is full;
  // typing or Del there only beeps.
  p = std::clamp(p, 1, width + 1);
  bool insert = (console::keyboard_locks() & shift_state::insert) != 0;
  // Ctrl+C (Ctrl+Break) is a key while the wait lasts.
  const console::BreakTrap break_trapped;

  KeyPress key;
  for (;;) {
    draw_field(field, row, column, text_attribute);
    const CellPosition cursor = cell_after(row, column, p - 1);
    show_cursor(cursor.row, cursor.column, insert ? insert_cursor : overwrite_cursor);
    key = wait_key_press();
    hide_cursor();

    // Tested before the character codes, so with ctrl_exit set no Ctrl key edits anything.
    // Otherwise the Ctrl keys go on to the handling below, which is how Ctrl+Left and Ctrl+Right
    // arrive there.
    if ((key.shift & shift_state::ctrl) != 0) {
      if (ctrl_exit != 0) break;
      if (key.scan == scan_c_key || key.scan == scan_break) {
        two_tone_beep();
        continue;
      }
    }
    if (key.character != 0) {
      const int c = key.character;
      if (c == backspace) {
        // The cursor steps back first, so the character left of it goes; from width + 1 this
        // removes the last cell.
        if (p > 1) field.remove(--p);
      } else if (c == enter || c == esc) {
        break;
      } else if (c < first_printable && control_characters == 0) {
        // ignored
      } else if (p > width) {
        two_tone_beep();
      } else {
        field.put(p++, static_cast<char>(c), insert);
      }
      continue;
    }
    if (key.scan == console::scan::insert) {
      insert = !insert;
      // The lock follows the local flag, so the next edit starts in the mode chosen here.
      console::set_keyboard_locks(console::keyboard_locks() ^ shift_state::insert);
      continue;
    }
    if (key.scan == console::scan::del) {
      if (p > width) {
        two_tone_beep();
      } else {
        field.remove(p);
      }
      continue;
    }
    // Ins and Del are dealt with above and keep working; from here on even the cursor keys end the
    // edit.
    if (extended_exit != 0) break;
    bool handled = true;
    switch (key.scan) {
      case console::scan::home:
        p = 1;
        break;
      case console::scan::left:
        p = std::max(p - 1, 1);
        break;
      case console::scan::right:
        // Right never goes past the last cell: it beeps once on it and twice from width + 1.
        if (p < width) {
          ++p;
        } else {
          two_tone_beep();
          if (p > width) two_tone_beep();
        }
        break;
      case console::scan::end:
        // May give width + 1 when the last cell is filled; a field with nothing filled leaves the
        // cursor where it is.
        if (const int last = field.last_filled(); last != 0) p = last + 1;
        break;
      case console::scan::ctrl_left:
        // Goes back to a blank and then one cell further: in "AB CD" from 5 it passes 4, stops at
        // the blank in 3 and ends on 2, the end of the previous word.
        if (p > 1) {
          do {
            --p;
          } while (p > 1 && field.at(p) != ' ');
          if (p > 1) --p;
        }
        break;
      // In "AB CD" from 1 it stops at the blank in 3 and ends on 4. On a blank nothing moves.
      // Testing p < width first keeps at(p) inside the field.
      case console::scan::ctrl_right:
        if (p <= width && field.at(p) != ' ') {
          do {
            ++p;
          } while (p < width && field.at(p) != ' ');
          if (p < width) ++p;
        }
        break;
      case console::scan::ctrl_end:
        if (p <= width) field.pad_from(p);
        break;
      default:
        handled = false;
        break;
    }
    if (!handled) break;
  }

  // Esc ends here too, with the edited text and not the initial one; the caller tells it by
  // character_result 27.
  field.terminate();
  result_text = field.text();
  shift_result = key.shift;
  scan_result = key.scan;
  character_result = key.character;
  position = p;
}

}  // namespace lorrin
