// Pure number formatting: number text and picture formatting, shared by the screen operations and
// the console-format tool. No console state is touched here.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace console {

// The console's number text of a single-precision value (no trailing blank).
[[nodiscard]] std::string format_single(float value);
// The same for a double-precision value: 16 digits, D exponent.
[[nodiscard]] std::string format_double(double value);
// A 16-bit integer: sign character and digits.
[[nodiscard]] std::string format_integer(int value);

// The exact text print_using prints for one value through the picture (literals included, no
// newline). The value is formatted from its exact binary value, so pass a float widened to double
// to format a single-precision value. Returns std::nullopt for a picture without a field or with a
// field wider than 24 positions (an illegal argument for print_using).
[[nodiscard]] std::optional<std::string> format_using(std::string_view picture, double value);

}  // namespace console
