// Whether the 40-column screen is drawn with the DEC double-width line (ESC # 6), which shows
// each cell at twice the width as the PC did, or as each glyph and a blank. Pure: the caller
// hands in the environment.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace console {

// `environment` answers a variable's value, or nullptr when it is not set.
//   PCC_DOUBLE_WIDTH=1 or 0 decides; otherwise the terminal is known to show the line when
//   XTERM_VERSION, VTE_VERSION or KONSOLE_VERSION is set, and neither TMUX nor STY (a
//   multiplexer between shows its own lines, and the Linux console shows none).
[[nodiscard]] bool double_width_lines(const std::function<const char*(const char*)>& environment);

// Sets each of `rows` (counted from 1) to double width, or back to single width, leaving the
// cursor and the attributes as they were; `move` gives the cursor address of a row's first
// column. Empty for no rows.
[[nodiscard]] std::string line_width_sequence(const std::vector<int>& rows, bool doubled,
                                              const std::function<std::string(int)>& move);

}  // namespace console
