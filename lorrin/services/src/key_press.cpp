#include "key_press.h"

#include <array>
#include <cstdint>
#include <string>

#include "console/keyboard.h"
#include "lorrin/services/screen_services.h"

namespace lorrin {

namespace {

// US keyboard positions: the keys of a row share scan codes, from the row's first code on.
struct KeyRow {
  std::string_view plain;
  std::string_view shifted;
  int first_scan;
};
constexpr std::array<KeyRow, 4> key_rows{{
    {"1234567890-=", "!@#$%^&*()_+", 2},
    {"qwertyuiop[]", "QWERTYUIOP{}", 16},
    {"asdfghjkl;'`", "ASDFGHJKL:\"~", 30},
    {"\\zxcvbnm,./", "|ZXCVBNM<>?", 43},
}};

struct CharacterScan {
  int scan = 0;
  bool shifted = false;
};

CharacterScan scan_of_character(int code) {
  switch (code) {
    case 8:
      return {14};  // Backspace
    case 9:
      return {15};  // Tab
    case 10:
    case 13:
      return {28};  // Enter (10: Ctrl+Enter)
    case 27:
      return {1};  // Esc
    case 28:
      return {43};  // Ctrl+Backslash
    case 29:
      return {27};  // Ctrl+]
    case 30:
      return {7};  // Ctrl+6
    case 31:
      return {12};  // Ctrl+-
    case ' ':
      return {57};
    default:
      break;
  }
  if (code >= 1 && code <= 26) return scan_of_character('a' + code - 1);  // Ctrl+letter
  for (const KeyRow& row : key_rows) {
    if (const auto at = row.plain.find(static_cast<char>(code)); at != std::string_view::npos) {
      return {row.first_scan + static_cast<int>(at)};
    }
    if (const auto at = row.shifted.find(static_cast<char>(code)); at != std::string_view::npos) {
      return {row.first_scan + static_cast<int>(at), true};
    }
  }
  return {};  // characters typed by code (code page 437 above 127) have no key of their own
}

// The shift keys an extended key's scan code implies.
int shift_of_scan(int scan) {
  if (scan == 3) return shift_state::ctrl;                          // Ctrl+2 (Ctrl+@)
  if (scan >= 16 && scan <= 50) return shift_state::alt;            // Alt+letters
  if (scan >= 84 && scan <= 93) return shift_state::shift_right;    // Shift+F1-F10
  if (scan >= 94 && scan <= 103) return shift_state::ctrl;          // Ctrl+F1-F10
  if (scan >= 104 && scan <= 113) return shift_state::alt;          // Alt+F1-F10
  if (scan >= 114 && scan <= 119) return shift_state::ctrl;         // Ctrl+PrtSc ... Ctrl+Home
  if (scan >= 120 && scan <= 131) return shift_state::alt;          // Alt+1 ... Alt+=
  if (scan == 132) return shift_state::ctrl;                        // Ctrl+PgUp
  if (scan == 135 || scan == 136) return shift_state::shift_right;  // Shift+F11, F12
  if (scan == 137 || scan == 138) return shift_state::ctrl;         // Ctrl+F11, F12
  if (scan == 139 || scan == 140) return shift_state::alt;          // Alt+F11, F12
  if (scan >= 141 && scan <= 150) return shift_state::ctrl;         // Ctrl+Up ... Ctrl+Tab
  if (scan >= 151) return shift_state::alt;                         // Alt+Home ...
  return 0;
}

}  // namespace

KeyPress key_press_of(std::string_view key_text, bool caps_lock) {
  if (key_text.size() == 2 && key_text[0] == '\0') {
    const int scan = static_cast<std::uint8_t>(key_text[1]);
    return {0, scan, shift_of_scan(scan)};
  }
  if (key_text.empty()) return {};
  const int code = static_cast<std::uint8_t>(key_text[0]);
  const CharacterScan key = scan_of_character(code);
  int shift = 0;
  // Terminals send these for their own keys; every other control code is a Ctrl combination.
  if (code < 32 && code != 8 && code != 9 && code != 13 && code != 27) shift = shift_state::ctrl;
  // The console has already turned the case round for Caps Lock.
  const bool letter = (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z');
  if (key.shifted != (letter && caps_lock)) shift |= shift_state::shift_right;
  return {code, key.scan, shift};
}

KeyPress wait_key_press() {
  const std::string key = console::wait_key();
  return key_press_of(key, (console::keyboard_locks() & shift_state::caps_lock) != 0);
}

}  // namespace lorrin
