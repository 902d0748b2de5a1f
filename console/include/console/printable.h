// Text from outside the program (the environment, a file name) as it may be shown in a message
// on the user's terminal.
#pragma once

#include <string>
#include <string_view>

namespace console {

// Bytes that are not printable ASCII become '?', so that none of them reaches the terminal as a
// control.
[[nodiscard]] inline std::string printable(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c < 0x20 || c > 0x7E) c = '?';
  }
  return out;
}

}  // namespace console
