#include "console/internal/cell_style.h"

#include <array>
#include <string_view>
#include <utility>

#include "console/screen.h"
#include "palette.h"

namespace console {

int terminal_colour(int pc_colour) {
  static constexpr std::array<int, 8> ansi{0, 4, 2, 6, 1, 5, 3, 7};
  return ansi[static_cast<std::size_t>(pc_colour & 7)] + (pc_colour & 8);
}

CellStyle style_of(std::uint8_t attribute, ColourMode mode) {
  const int foreground = attribute & 15;
  const int background = (attribute >> 4) & 7;
  CellStyle style;
  style.blink = (attribute & 128) != 0;
  switch (mode) {
    case ColourMode::direct:
      style.foreground = direct_colour(foreground);
      style.background = direct_colour(background);
      break;
    case ColourMode::palette_256:
      style.foreground = nearest_256(foreground);
      style.background = nearest_256(background);
      break;
    case ColourMode::sixteen:
      style.foreground = terminal_colour(foreground);
      style.background = terminal_colour(background);
      break;
    case ColourMode::eight:
      style.foreground = terminal_colour(foreground & 7);
      style.background = terminal_colour(background);
      style.bold = foreground >= 8;
      break;
    case ColourMode::monochrome: {
      // As a monochrome adapter shows attributes: a dark text is not shown on black and is
      // reverse video on white; everything else is light on black, bright with bit 3 and
      // underlined for blue on black.
      const bool dark = (foreground & 7) == 0;
      style.bold = foreground >= 8;
      style.reverse = dark && background == 7;
      style.underline = (foreground & 7) == 1 && background == 0;
      style.hidden = dark && background == 0;
      break;
    }
  }
  return style;
}

char32_t display_glyph(std::uint8_t code) {
  const char32_t glyph = cp437_to_unicode(code);
  // The terminal is shared with the user's shell: whatever the table says, no control
  // character may reach it.
  if (glyph < 0x20 || (glyph >= 0x7F && glyph < 0xA0) || glyph > 0x10FFFF) return U'?';
  return glyph;
}

WideGlyph wide_glyph(std::uint8_t code) {
  const char32_t glyph = display_glyph(code);
  // Lines with a stroke to the right: single (─) or double (═); by code, looked up once per
  // code at the host's start and for every cell of a final screen.
  static constexpr std::array<char32_t, 256> right_stroke = [] {
    constexpr std::string_view single_right{"\xC0\xC1\xC2\xC3\xC4\xC5\xC7\xD0\xD2\xD3\xD6\xD7\xDA"};
    constexpr std::string_view double_right{"\xC6\xC8\xC9\xCA\xCB\xCC\xCD\xCE\xCF\xD1\xD4\xD5\xD8"};
    std::array<char32_t, 256> strokes{};
    for (const char c : single_right) strokes[static_cast<unsigned char>(c)] = U'\u2500';
    for (const char c : double_right) strokes[static_cast<unsigned char>(c)] = U'\u2550';
    return strokes;
  }();
  if (const char32_t stroke = right_stroke[code]; stroke != 0) return {glyph, stroke};
  switch (code) {
    case 176:
    case 177:
    case 178:
    case 219:
    case 220:
    case 223:
      return {glyph, glyph};
    case 221:
      return {U'\u2588', U' '};  // left half block
    case 222:
      return {U' ', U'\u2588'};  // right half block
    default:
      return {glyph, U' '};
  }
}

char line_drawing_stand_in(char letter) {
  return letter == 'q' ? '-' : letter == 'x' ? '|' : '+';
}

AsciiGlyph ascii_glyph(char32_t glyph) {
  if (glyph < 0x80) return {static_cast<char>(glyph), false};
  // The box drawing characters of code page 437, by the strokes they join.
  static constexpr std::array<std::pair<char32_t, char>, 40> lines{{
      {U'\u2500', 'q'}, {U'\u2502', 'x'}, {U'\u250C', 'l'}, {U'\u2510', 'k'}, {U'\u2514', 'm'},
      {U'\u2518', 'j'}, {U'\u251C', 't'}, {U'\u2524', 'u'}, {U'\u252C', 'w'}, {U'\u2534', 'v'},
      {U'\u253C', 'n'}, {U'\u2550', 'q'}, {U'\u2551', 'x'}, {U'\u2552', 'l'}, {U'\u2553', 'l'},
      {U'\u2554', 'l'}, {U'\u2555', 'k'}, {U'\u2556', 'k'}, {U'\u2557', 'k'}, {U'\u2558', 'm'},
      {U'\u2559', 'm'}, {U'\u255A', 'm'}, {U'\u255B', 'j'}, {U'\u255C', 'j'}, {U'\u255D', 'j'},
      {U'\u255E', 't'}, {U'\u255F', 't'}, {U'\u2560', 't'}, {U'\u2561', 'u'}, {U'\u2562', 'u'},
      {U'\u2563', 'u'}, {U'\u2564', 'w'}, {U'\u2565', 'w'}, {U'\u2566', 'w'}, {U'\u2567', 'v'},
      {U'\u2568', 'v'}, {U'\u2569', 'v'}, {U'\u256A', 'n'}, {U'\u256B', 'n'}, {U'\u256C', 'n'},
  }};
  for (const auto& [line, letter] : lines) {
    if (line == glyph) return {letter, true};
  }
  switch (glyph) {
    case U'\u2588':  // full block
    case U'\u2593':  // dark shade
    case U'\u25A0':  // black square
      return {'#', false};
    case U'\u2592':  // medium shade
      return {':', false};
    case U'\u2591':  // light shade
      return {'.', false};
    case U'\u2580':  // upper half block
      return {'"', false};
    case U'\u2584':  // lower half block
      return {'_', false};
    case U'\u258C':  // left half block
      return {'[', false};
    case U'\u2590':  // right half block
      return {']', false};
    case U'\u00A0':  // the blank of code 255
      return {' ', false};
    default:
      return {'?', false};
  }
}

}  // namespace console
