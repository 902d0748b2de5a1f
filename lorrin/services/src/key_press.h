// A key as the PC keyboard reports it: character code, scan code and the shift keys held, made
// from the console's key text.
#pragma once

#include <string_view>

namespace lorrin {

struct KeyPress {
  int character = 0;  // 0 for an extended key
  int scan = 0;
  int shift = 0;  // shift_state bits of the keys held (no lock bits)
};

// The PC view of one key text (one character, or 0 + scan code). "\x03" is Ctrl+C.
[[nodiscard]] KeyPress key_press_of(std::string_view key_text, bool caps_lock);

// Waits for one key through the console.
[[nodiscard]] KeyPress wait_key_press();

}  // namespace lorrin
