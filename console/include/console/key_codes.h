// The codes of the keys programs test for: control characters arrive as one-character key texts,
// extended keys as code 0 followed by the scan code (see keyboard.h).
#pragma once

namespace console {

// One-character key texts of the control keys.
namespace key_code {
inline constexpr char ctrl_c = 3;
inline constexpr char backspace = 8;
inline constexpr char tab = 9;
inline constexpr char enter = 13;
inline constexpr char esc = 27;
}  // namespace key_code

// Extended key codes (the second byte of a two-byte key text).
namespace scan {
inline constexpr int f1 = 59, f2 = 60, f3 = 61, f4 = 62, f5 = 63, f6 = 64, f7 = 65, f8 = 66,
                     f9 = 67, f10 = 68;
inline constexpr int home = 71, up = 72, page_up = 73, left = 75, right = 77, end = 79, down = 80,
                     page_down = 81, insert = 82, del = 83;
inline constexpr int ctrl_left = 115, ctrl_right = 116, ctrl_end = 117;
}  // namespace scan

}  // namespace console
