// Terminal control strings from the terminfo database, for output the terminal library does not
// send itself (the final screen, the crash reset). Valid once the terminal is set up; kept apart
// because the terminfo header defines macros with common names.
#pragma once

#include <string>

#include "console/internal/cell_style.h"

namespace console::terminfo {

// What a terminfo entry says about direct colour: that the terminal shows it (RGB or Tc), and
// that the entry sends it (RGB, and more colours than a palette has).
struct DirectColour {
  bool shown = false;
  bool sent = false;
};

// Whether terminfo knows `term` (quietly: no message is printed); if so, `reset` gets its
// reset_sequence() and `direct` what the entry says about direct colour.
[[nodiscard]] bool known_terminal(const char* term, int fd, std::string& reset,
                                  DirectColour& direct);
// Whether the terminal can place the cursor (a terminal without it cannot show a screen).
[[nodiscard]] bool can_address_cursor();
// Ends every attribute, shows the cursor and leaves the alternate screen.
[[nodiscard]] std::string reset_sequence();
// Ends every attribute, then sets `style`.
[[nodiscard]] std::string style_sequence(const CellStyle& style);
// Ends every attribute.
[[nodiscard]] std::string plain_sequence();
// Gives the cursor the terminal's own shape again: DECSCUSR 0 where the terminal's cursor style
// (Ss) is DECSCUSR, whose Se often sets a steady block instead of the user's shape; else its Se.
[[nodiscard]] std::string cursor_shape_reset();
// Clears the screen and puts the cursor in the top left corner.
[[nodiscard]] std::string clear_sequence();
// Clears the cursor's line from the cursor to its end.
[[nodiscard]] std::string clear_to_end_of_line();
// Puts the cursor at `row`, `column` (counted from 1).
[[nodiscard]] std::string move_sequence(int row, int column);
// The bytes that show the VT100 line-drawing character `letter` (an acsc letter: q, x, l, ...)
// through the terminal's own line-drawing set and return to the normal one; where the terminal
// has none, the nearest ASCII character (-, | or +).
[[nodiscard]] std::string line_drawing_sequence(char letter);
// Whether writing the bottom right cell scrolls the screen (automatic margins that wrap at once).
[[nodiscard]] bool last_cell_scrolls();

}  // namespace console::terminfo
