// How one screen cell is shown on a terminal: its characters and its style. Pure.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

namespace console {

// What the terminal can show: no colours at all (or NO_COLOR), 8 colours (bright foregrounds as
// bold), or 16 (the terminal's theme decides how they look); on terminals with 256, the entries
// of the palette's fixed cube and grey ramp nearest to the PC's own values; on terminals with
// direct colour, the PC's own values.
enum class ColourMode : std::uint8_t { monochrome, eight, sixteen, palette_256, direct };

struct CellStyle {
  int foreground = -1;  // terminal colour (ANSI order, 16-255, or 0xRRGGBB), -1 the default
  int background = -1;
  // One bit each: a terminal screen holds thousands of styles.
  bool bold : 1 = false;
  bool blink : 1 = false;
  bool reverse : 1 = false;
  bool underline : 1 = false;
  bool hidden : 1 = false;  // monochrome black on black: the glyph is not shown
  // The rest of the flags' byte and the bytes up to the next style, named and always zero: every
  // bit of a style is part of its value, so styles (and cells) compare as memory.
  std::uint8_t unused_bits : 3 = 0;
  std::uint8_t unused[3] = {};
  friend bool operator==(const CellStyle& a, const CellStyle& b) {
    return std::memcmp(&a, &b, sizeof(CellStyle)) == 0;
  }
};
static_assert(std::has_unique_object_representations_v<CellStyle>);

// The style of a cell attribute (bits 0-3 foreground, 4-6 background, 7 blink).
[[nodiscard]] CellStyle style_of(std::uint8_t attribute, ColourMode mode);

// The terminal colour of a PC colour 0-15 (the PC counts blue as 1, the terminal red).
[[nodiscard]] int terminal_colour(int pc_colour);

// The character shown for a code page 437 code: never a control character.
[[nodiscard]] char32_t display_glyph(std::uint8_t code);

// At width 40 a cell takes two terminal columns: line glyphs continue their horizontal stroke
// into the second column (so frames stay joined), blocks and shades fill both, anything else is
// followed by a blank.
struct WideGlyph {
  char32_t left = U' ';
  char32_t right = U' ';
  friend bool operator==(const WideGlyph&, const WideGlyph&) = default;
};
[[nodiscard]] WideGlyph wide_glyph(std::uint8_t code);

// How glyphs reach the terminal: as UTF-8, or, where the locale's character set is another, as
// ASCII alone with the terminal's own line-drawing set (terminfo acsc) for box and line
// characters. No UTF-8 ever goes to a terminal that would show its bytes as other characters.
enum class GlyphSet : std::uint8_t { utf8, ascii };

// A glyph (what display_glyph or wide_glyph gives) on an ASCII terminal: the character, or with
// `line_drawing` the letter of the VT100 line-drawing set that shows it (q a horizontal line, x a
// vertical one, l m k j the corners, t u v w the tees, n the cross). Double lines become single
// ones, blocks and shades the nearest ASCII character, and every other glyph beyond ASCII '?'.
struct AsciiGlyph {
  char character = ' ';
  bool line_drawing = false;
  friend bool operator==(const AsciiGlyph&, const AsciiGlyph&) = default;
};
[[nodiscard]] AsciiGlyph ascii_glyph(char32_t glyph);
// The ASCII character drawn for a line-drawing letter where the terminal has no line-drawing
// set: '-' for a horizontal line, '|' for a vertical one, '+' for the rest.
[[nodiscard]] char line_drawing_stand_in(char letter);

}  // namespace console
