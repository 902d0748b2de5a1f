// Terminal control strings from the terminfo database: the screen writer's controls, entering
// and leaving the program's screen, the final screen, the crash reset. Valid while a terminal is
// set up (known_terminal, until forget_terminal); kept apart because the terminfo header defines
// macros with common names.
#pragma once

#include <array>
#include <string>

#include "console/internal/cell_style.h"
#include "screen_writer.h"

namespace console::terminfo {

// What the terminal's entry says about its colours.
struct ColourCapabilities {
  int colours = 0;                      // its colour count (0: none)
  bool sets_colours = false;            // it has a way to set the foreground
  bool shows_direct = false;            // RGB or Tc
  bool ecma_sgr = false;                // its styles are ECMA-48 select-graphic-rendition sequences
  bool erase_keeps_background = false;  // bce
};

// Whether terminfo knows `term` (quietly: no message is printed) and it can show a screen; if
// so it stays set up for the calls below, and `reset` gets its reset_sequence().
[[nodiscard]] bool known_terminal(const char* term, int fd, std::string& reset);
// Frees the entry known_terminal set up.
void forget_terminal();
[[nodiscard]] ColourCapabilities colour_capabilities();
// The screen writer's controls for a screen drawn in `mode`. `exact_size`: the terminal is the
// screen's size, so that its last cell is the terminal's. `line_feed_moves_down`: output
// processing is off, so a line feed only moves down.
[[nodiscard]] TerminalControls screen_controls(ColourMode mode, bool exact_size,
                                               bool line_feed_moves_down);
// The terminal's size as its entry gives it (0 when it gives none).
[[nodiscard]] int lines();
[[nodiscard]] int columns();
// Enters the program's screen: the alternate screen, the line-drawing set enabled, the scroll
// region rows 1 to `rows` (which homes the cursor).
[[nodiscard]] std::string enter_sequence(int rows);
// The character sent in the line-drawing set for each VT100 line-drawing letter (q, x, l, ...),
// or 0 where the terminal has none for it.
[[nodiscard]] std::array<char, 128> line_drawing_characters();
// Whether the terminal can place the cursor (a terminal without it cannot show a screen).
[[nodiscard]] bool can_address_cursor();
// Ends every attribute, makes the whole screen the scroll region, shows the cursor and leaves
// the alternate screen.
[[nodiscard]] std::string reset_sequence();
// Ends every attribute, then sets `style` (its colours as `mode` gives them).
[[nodiscard]] std::string style_sequence(const CellStyle& style, ColourMode mode);
// Ends every attribute.
[[nodiscard]] std::string plain_sequence();
// Gives the cursor the terminal's own shape again: DECSCUSR 0 where the terminal's cursor style
// (Ss) is DECSCUSR, whose Se often sets a steady block instead of the user's shape; else its Se.
[[nodiscard]] std::string cursor_shape_reset();
// The cursor-style sequence (Ss) with `style`; empty where the terminal has none.
[[nodiscard]] std::string cursor_shape_sequence(int style);
// Hides the cursor (civis).
[[nodiscard]] std::string hide_cursor_sequence();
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
