// Names for the cases of parameterised tests, in which GoogleTest allows only letters, digits and
// '_': a case is named by what it types or plays, so that a test's line says which case it is.
#pragma once

#include <cctype>
#include <cstdio>
#include <string>
#include <string_view>

namespace console::testing {

// `text` as a test name: letters and digits as they are, a few signs by name ("10.5" gives
// 10_point_5, "-3" minus_3, "C-" C_minus, "C#" C_sharp, "\r" Enter), any other byte as _xHH;
// "empty" for "".
inline std::string test_name(std::string_view text) {
  if (text.empty()) return "empty";
  std::string name;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) != 0) {
      name += c;
    } else if (c == '.') {
      name += "_point_";
    } else if (c == '-') {
      name += name.empty() ? "minus_" : "_minus";
    } else if (c == '+') {
      name += "_plus";
    } else if (c == '#') {
      name += "_sharp";
    } else if (c == ' ') {
      name += "_blank_";
    } else if (c == '\r') {
      name += "Enter";
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "_x%02X", byte);
      name += hex;
    }
  }
  return name;
}

}  // namespace console::testing
