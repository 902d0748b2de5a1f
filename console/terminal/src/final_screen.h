// The program's last screen as text for the shell's normal screen, where it stays after the
// program has ended.
#pragma once

#include <string>

#include "cell_style.h"
#include "console/screen.h"

namespace console {

// The rows down to the last one with something on it, and at least down to `cursor_row`, each
// in its colours (terminfo strings: the terminal must be set up) and ended by a return and a
// line feed; blanks on the plain background at the end of a row are left out, and a row is cut
// at `terminal_columns`.
[[nodiscard]] std::string final_screen_text(const Screen& screen, int cursor_row,
                                            int terminal_columns, ColourMode mode);

}  // namespace console
