// Text operations and number text of the console.
//
// Texts are byte strings in code page 437 (std::string, every byte one character). Positions are
// 1-based as the programs count them. Comparison of texts is std::string's own, which compares
// byte by byte as unsigned codes, the shorter prefix first.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace console {

// Number text: sign character (blank for >= 0, '-' otherwise), then the digits. For a float, at
// most 7 significant digits rounded half up on the exact value, fixed or E notation; for a
// double, 16 digits and D notation. No trailing blank (print_number adds it).
[[nodiscard]] std::string number_to_text(float value);
[[nodiscard]] std::string number_to_text(double value);
[[nodiscard]] std::string number_to_text(int value);  // a 16-bit integer's text

// Reads a number as the console reads typed numbers: leading blanks, tabs and line feeds skipped,
// &H / &O (or & and octal digits) integers, otherwise a decimal number with optional E or D
// exponent; whatever follows is ignored; no leading number gives 0.
[[nodiscard]] double text_to_number(std::string_view text);

// Like text_to_number, but the whole text must be one number and blanks (an empty or blank text
// reads 0). Returns false for anything else; used by line input.
[[nodiscard]] bool parse_whole_number(std::string_view text, double& value);

[[nodiscard]] std::string repeat_char(int n, int code);               // n 0-32767, code 0-255
[[nodiscard]] std::string repeat_char(int n, std::string_view text);  // first char of text
[[nodiscard]] std::string blank_text(int n);                          // n 0-32767
[[nodiscard]] std::string left_text(std::string_view text, int n);    // n >= 0
[[nodiscard]] std::string right_text(std::string_view text, int n);   // n >= 0
[[nodiscard]] std::string mid_text(std::string_view text, int start, int n);  // start >= 1
[[nodiscard]] std::string char_of_code(int code);                             // code 0-255
[[nodiscard]] int code_of_char(std::string_view text);                        // text not empty
[[nodiscard]] std::string upper_text(std::string_view text);
[[nodiscard]] std::string lower_text(std::string_view text);
// 1-based position of pattern in text at or after start (start >= 1), 0 when absent.
[[nodiscard]] int find_text(int start, std::string_view text, std::string_view pattern);

}  // namespace console
