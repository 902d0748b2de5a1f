// The program's last screen as text for the shell's normal screen, where it stays after the
// program has ended.
#pragma once

#include <cstdint>
#include <string>

#include "console/internal/cell_style.h"
#include "console/screen.h"

namespace console {

// Where the terminal's cursor is left, for the shell's prompt: where the program's cursor was
// (after a normal end), or at column 1 of the line below it (after a stop or before an error
// report, so that neither lands inside the program's text).
enum class FinalCursor : std::uint8_t { at_cursor, below_cursor };

// The rows down to the last one with something on it, and at least down to the row above the
// cursor (the cursor's own row too when the cursor stands past column 1, or `end` is
// below_cursor), each in its colours (terminfo strings: the terminal must be set up) and ended
// by a return and a line feed, so the shell's prompt comes where the program's cursor was, or
// below the last line. Blanks on the plain background at the end of a row are left out, and a
// row is cut at `terminal_columns`. Glyphs are written as `glyphs` says.
[[nodiscard]] std::string final_screen_text(const Screen& screen, const CursorView& cursor,
                                            int terminal_columns, ColourMode mode,
                                            FinalCursor end = FinalCursor::at_cursor,
                                            GlyphSet glyphs = GlyphSet::utf8);
// For a terminal of exactly the screen's 25 rows, where printing rows one after the other would
// scroll by however many lines the shell had used: the terminal cleared and every row drawn at
// its own row, row 1 at the top, then the cursor put where the program's cursor was, so the
// shell's prompt comes there; or, with below_cursor, at column 1 of the line below it, emptied
// (the screen scrolled once when the cursor is on row 25).
[[nodiscard]] std::string final_screen_in_place(const Screen& screen, const CursorView& cursor,
                                                int terminal_columns, ColourMode mode,
                                                FinalCursor end = FinalCursor::at_cursor,
                                                GlyphSet glyphs = GlyphSet::utf8);

}  // namespace console
