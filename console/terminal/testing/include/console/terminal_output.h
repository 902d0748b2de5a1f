// The allow-list of what the terminal host may send to a terminal of type xterm-256color: text
// as UTF-8 of printable characters, carriage return, line feed and backspace, and the control
// sequences of cursor movement, erasing, scrolling, SGR colours, the screen and cursor modes it
// sets and resets, and the title stack that the alternate screen saves. Everything else is
// refused: OSC, DCS, APC, PM and SOS strings, C1 controls, device and status queries, other
// modes, bell, and malformed UTF-8.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace console::testing {

struct OutputCheck {
  // The first byte string outside the allow-list and where it starts; none when all is allowed.
  std::optional<std::string> refused;
  std::size_t refused_at = 0;
  // How often each kind of sequence came (CSI by final byte and private marker: "CSI m",
  // "CSI ?h", "ESC (B", ...), and the text characters.
  std::map<std::string, std::size_t> counts;
  std::size_t text_characters = 0;
};

[[nodiscard]] OutputCheck check_terminal_output(std::string_view bytes);

// Bytes made readable for a message: printable ASCII as it is, others as \xNN.
[[nodiscard]] std::string escaped(std::string_view bytes);

}  // namespace console::testing
