// Internal printing primitives shared by the output operations, line input and the leave-game
// confirmation. They deliver no events: callers are console operations that already did.
#pragma once

#include <cstdint>

namespace console {

// One character through the control-code table (7, 9, 10-13, 28-31 act; every other code is a
// glyph).
void print_char(std::uint8_t code);
// A glyph at the cursor, wrapping first when a wrap is pending.
void put_glyph(std::uint8_t code);
// Column 1 of the next row; scrolls rows 1-24 from row 24, and from row 25 (to row 24).
void print_newline();

}  // namespace console
